/*
 * Builds page tables: the default five entries with no factories, and a copy of any table in which
 * every entry calls one shared factory with its own template ID.
 */
#include "page_entry.h"

#include "../forms/form_template.h"
#include "editor_page.h"

namespace quorvale {

PageTable blankPages() {
    return {{kCommandCharCard, 129, nullptr},
            {kCommandAnimScript, 130, nullptr},
            {kCommandTextBox, 132, nullptr},
            {0, 133, nullptr},
            {kCommandTransition, 134, nullptr}};
}

PageTable pagesMadeBy(
    const PageTable& pages,
    const std::function<std::unique_ptr<EditorPage>(int templateId, QWidget* parent)>& make) {
    // The copy keeps every command ID and template ID, and only its factories are replaced.
    PageTable made = pages;
    for (PageEntry& entry : made)
        entry.make = [make, id = entry.templateId](QWidget* parent) { return make(id, parent); };
    return made;
}

} // namespace quorvale
