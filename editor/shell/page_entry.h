// The pages of the main window as a table: which menu command shows each,
// its form template, and how it is made.
#pragma once

#include <functional>
#include <memory>
#include <vector>

class QWidget;

namespace quorvale {

class EditorPage;

/// One page of the main window.
struct PageEntry {
    int commandId;  ///< the "功能列表" item that shows it; 0 for none
    int templateId; ///< its form template
    /// Makes the page as a child of `parent`; nullptr gives a blank page.
    std::function<std::unique_ptr<EditorPage>(QWidget* parent)> make;
};

/// The main window's pages in page order: character card, animation script,
/// text box, each shown by its menu item, the blank page, and the transition
/// page, shown by its menu item.
using PageTable = std::vector<PageEntry>;

/// That table with every page blank: the shell on its own.
PageTable blankPages();

/// The same pages, each made by `make` from its template ID.
PageTable pagesMadeBy(
    const PageTable& pages,
    const std::function<std::unique_ptr<EditorPage>(int templateId, QWidget* parent)>& make);

} // namespace quorvale
