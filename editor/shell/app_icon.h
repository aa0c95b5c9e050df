// The application icon, drawn rather than loaded.
#pragma once

#include <QIcon>

namespace quorvale {

QIcon applicationIcon();

} // namespace quorvale
