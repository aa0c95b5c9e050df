// What the editor sets up on its application object before its first
// window: the "宋体" faces, Qt's own texts in Simplified Chinese, and the
// editor's widget style.
#pragma once

class QApplication;

namespace quorvale {

/// Sets up `app`; returns false when Qt's Chinese translations could not be
/// loaded (Qt's own buttons and dialogs then speak English).
bool setUpApplication(QApplication& app);

/// Loads Qt's Simplified Chinese translations ("qtbase_zh_CN") from Qt's
/// translation folder into `app`; false when they are not installed.
bool installQtTranslations(QApplication& app);

} // namespace quorvale
