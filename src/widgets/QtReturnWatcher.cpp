#include "widgets/QtReturnWatcher.h"

#include <QEvent>
#include <QGuiApplication>
#include <QWidget>
#include <QWindow>

namespace tezra {

ReturnWatcher::ReturnWatcher(QWidget *window, std::function<void()> onReturn)
    : QObject(window), window_(window), onReturn_(std::move(onReturn))
{
    window_->installEventFilter(this);
    // Only a window that takes the focus after this one has had it counts; a menu or a
    // tooltip is no window of that kind.
    connect(qApp, &QGuiApplication::focusWindowChanged, this, [this](QWindow *focused) {
        if (!focused)
            return;
        if (focused == window_->windowHandle())
            hadFocus_ = true;
        else if (hadFocus_ && focused->modality() == Qt::NonModal && focused->type() != Qt::Popup &&
                 focused->type() != Qt::ToolTip)
            left_ = true;
    });
}

bool ReturnWatcher::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == window_ && event->type() == QEvent::WindowActivate && left_) {
        left_ = false;
        if (onReturn_)
            onReturn_();
    }
    return QObject::eventFilter(watched, event);
}

} // namespace tezra
