// The editor's pages by form template.
#pragma once

#include "shell/editor_page.h"

#include <memory>

namespace quorvale {

/// The page of template 129 (character card), 130 (animation script), 132
/// (text box) or 133 (blank).
std::unique_ptr<EditorPage> makeEditorPage(int templateId, QWidget* parent);

} // namespace quorvale
