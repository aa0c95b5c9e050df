// The modal dialogs the editor shows, behind replaceable handlers so that
// tests never block on them.
#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace quorvale {

/// The application's name, the title of its message boxes: "Quorvale".
QString applicationName();

/// A message box with one OK button, owned by `owner`.
void showMessage(QWidget* owner, const QString& title, const QString& text);

using MessageHandler =
    std::function<void(QWidget* owner, const QString& title, const QString& text)>;
/// Replaces the message box (an empty handler restores it).
void setMessageHandler(MessageHandler handler);

/// Tells the author that the image at `path` could not be read:
/// "无法读取图片: NAME" (NAME: the file's name), titled with the
/// application's name.
void reportUnreadableImage(QWidget* owner, const QString& path);

/// The author's answer to the question about unsaved changes.
enum class SaveAnswer {
    Save,     ///< "保存"
    DontSave, ///< "不保存"
    Cancel,   ///< "取消", Escape or the box's close button
};

/// Asks whether to save unsaved changes: `text` in a message box titled
/// with the application's name, buttons "保存" (the default), "不保存" and
/// "取消".
SaveAnswer askSaveChanges(QWidget* owner, const QString& text);

using SaveQuestionHandler =
    std::function<SaveAnswer(QWidget* owner, const QString& title, const QString& text)>;
/// Replaces the question's box (an empty handler restores it).
void setSaveQuestionHandler(SaveQuestionHandler handler);

/// The system's open-file dialog: the chosen path, or empty when cancelled.
QString askOpenFile(QWidget* owner, const QString& filter);

/// The open-file dialog for the images the editor reads: BMP, JPEG, PNG.
QString askImageFile(QWidget* owner);

using OpenFileHandler = std::function<QString(QWidget* owner, const QString& filter)>;
void setOpenFileHandler(OpenFileHandler handler);

} // namespace quorvale
