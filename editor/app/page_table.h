// The editor's pages: one entry each, in page order.
#pragma once

#include "shell/page_entry.h"

namespace quorvale {

/// Character card, animation script and text box, each shown by its menu
/// item, the blank page, then the transition page (after the blank one, so
/// that the first four keep their places). A new page is one more entry here (with its
/// form template and menu item in forms/form_templates.cpp).
PageTable editorPages();

} // namespace quorvale
