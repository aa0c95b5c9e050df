/*
 * Shows the editor's modal dialogs: messages, the question about unsaved changes and the open-file
 * dialog. Each dialog first checks its handler and, when one is set, calls it instead of building
 * any box. Handlers live in function-local statics, so they are created on first use and kept
 * until replaced. Image errors and the image dialog both pass through the general message and
 * open-file functions, so handlers set for those also cover them.
 */
#include "dialogs.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

namespace quorvale {
namespace {

// A function-local static, so the handler exists before its first use, whatever the order in which
// files' statics are set up.
MessageHandler& messageHandler() {
    static MessageHandler handler;
    return handler;
}

SaveQuestionHandler& saveQuestionHandler() {
    static SaveQuestionHandler handler;
    return handler;
}

OpenFileHandler& openFileHandler() {
    static OpenFileHandler handler;
    return handler;
}

} // namespace

QString applicationName() {
    return QStringLiteral("Quorvale");
}

void showMessage(QWidget* owner, const QString& title, const QString& text) {
    if (messageHandler()) {
        messageHandler()(owner, title, text);
        return;
    }
    QMessageBox box(QMessageBox::NoIcon, title, text, QMessageBox::Ok, owner);
    box.exec();
}

void reportUnreadableImage(QWidget* owner, const QString& path) {
    showMessage(owner, applicationName(),
                QStringLiteral("无法读取图片: ") + QFileInfo(path).fileName());
}

void setMessageHandler(MessageHandler handler) {
    messageHandler() = std::move(handler);
}

SaveAnswer askSaveChanges(QWidget* owner, const QString& text) {
    if (saveQuestionHandler())
        return saveQuestionHandler()(owner, applicationName(), text);
    // Built with no standard buttons, so only the three added below appear.
    QMessageBox box(QMessageBox::Question, applicationName(), text, QMessageBox::NoButton, owner);
    QPushButton* save = box.addButton(QStringLiteral("保存"), QMessageBox::AcceptRole);
    QPushButton* discard = box.addButton(QStringLiteral("不保存"), QMessageBox::DestructiveRole);
    QPushButton* cancel = box.addButton(QStringLiteral("取消"), QMessageBox::RejectRole);
    box.setDefaultButton(save);
    box.setEscapeButton(cancel);
    box.exec();
    if (box.clickedButton() == save)
        return SaveAnswer::Save;
    if (box.clickedButton() == discard)
        return SaveAnswer::DontSave;
    // Any other outcome, including the escape button or a closed box, counts as Cancel.
    return SaveAnswer::Cancel;
}

void setSaveQuestionHandler(SaveQuestionHandler handler) {
    saveQuestionHandler() = std::move(handler);
}

QString askOpenFile(QWidget* owner, const QString& filter) {
    if (openFileHandler())
        return openFileHandler()(owner, filter);
    // No caption and no starting folder, so the system's defaults apply.
    return QFileDialog::getOpenFileName(owner, QString(), QString(), filter);
}

QString askImageFile(QWidget* owner) {
    return askOpenFile(owner, QStringLiteral("图像文件(bmp jpg png) (*.bmp *.jpg *.png)"));
}

void setOpenFileHandler(OpenFileHandler handler) {
    openFileHandler() = std::move(handler);
}

} // namespace quorvale
