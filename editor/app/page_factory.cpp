/*
 * Builds the page for a form template id. Ids 129, 130 and 132 get their own page types; every
 * other id, 133 included, gets a BlankPage that keeps the id.
 */
#include "page_factory.h"

#include "anim/anim_script_page.h"
#include "charcard/char_card_page.h"
#include "textbox/text_box_page.h"

namespace quorvale {

std::unique_ptr<EditorPage> makeEditorPage(int templateId, QWidget* parent) {
    switch (templateId) {
    case 129:
        return std::make_unique<CharCardPage>(parent);
    case 130:
        return std::make_unique<AnimScriptPage>(parent);
    case 132:
        return std::make_unique<TextBoxPage>(parent);
    default:
        return std::make_unique<BlankPage>(templateId, parent);
    }
}

} // namespace quorvale
