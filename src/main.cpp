#include "shell/application.h"
#include "shell/calc_window.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    ohm::prepareApplication(app);
    ohm::CalcWindow window;
    window.show();
    return app.exec();
}
