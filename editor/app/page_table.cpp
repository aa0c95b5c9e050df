/*
 * Lists the editor's pages as entries of menu command, form template id and page maker. make<Page>
 * gives one maker per page type. The blank page, template 133, has command 0 and no maker.
 */
#include "page_table.h"

#include "anim/anim_script_page.h"
#include "charcard/char_card_page.h"
#include "forms/form_template.h"
#include "textbox/text_box_page.h"
#include "transition/transition_page.h"

namespace quorvale {
namespace {

template <typename Page> std::unique_ptr<EditorPage> make(QWidget* parent) {
    return std::make_unique<Page>(parent);
}

} // namespace

PageTable editorPages() {
    return {
        {kCommandCharCard, 129, make<CharCardPage>},
        {kCommandAnimScript, 130, make<AnimScriptPage>},
        {kCommandTextBox, 132, make<TextBoxPage>},
        {0, 133, nullptr},
        {kCommandTransition, 134, make<TransitionPage>},
    };
}

} // namespace quorvale
