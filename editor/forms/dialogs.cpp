#include "dialogs.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>

namespace quorvale {
namespace {

MessageHandler& messageHandler() {
    static MessageHandler handler;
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

QString askOpenFile(QWidget* owner, const QString& filter) {
    if (openFileHandler())
        return openFileHandler()(owner, filter);
    return QFileDialog::getOpenFileName(owner, QString(), QString(), filter);
}

void setOpenFileHandler(OpenFileHandler handler) {
    openFileHandler() = std::move(handler);
}

} // namespace quorvale
