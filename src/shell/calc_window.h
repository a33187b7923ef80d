#pragma once
// The program's only window. It builds the page container and every block's
// controls from the blocks' tables, then routes each button's Click and each
// watched field's Change to the block's handler. It knows no formulas.
//
//   main.cpp -> CalcWindow (shell/) -> blocks (blocks/: tables, handlers, reset rules)
//            -> calculators (calculators/: pure functions of doubles)
//            -> field values (values/: readNumber, formatNumber, matchesKey)

#include <QWidget>

#include <map>
#include <memory>
#include <string>

class QButtonGroup;

namespace ohm {

struct Block;
class PageContainer;
class Sheet;

class CalcWindow : public QWidget {
    Q_OBJECT
public:
    explicit CalcWindow(QWidget* parent = nullptr);
    ~CalcWindow() override;

    PageContainer* pages() const { return m_pages; }

    // The calculation sheet of a page, computed afresh from its fields.
    Sheet pageSheet(int page) const;
    // Puts the page's sheet on the clipboard as plain text and as an HTML table.
    void copySheet(int page) const;

private:
    class WindowFields;

    void placeBlock(int page, const Block& block);
    void connectBlock(const Block& block);
    void describeBlock(const Block& block);
    void setUpKeyboard();
    void focusFirstInput(int page);
    void setUpSheetCopy();
    template <typename T>
    T* control(std::string_view name) const;

    PageContainer* m_pages;
    std::map<std::string, QWidget*, std::less<>> m_controls;
    std::unique_ptr<WindowFields> m_fields;
};

} // namespace ohm
