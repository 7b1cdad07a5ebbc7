/*
 * Shows a text notice in a frameless window of its own that looks after its whole life. showTip
 * creates the toast, sizes and places it, and showAnimation then runs fade-in, waiting time and
 * fade-out, after which the toast deletes itself. Callers of showTip get no pointer back and have
 * nothing to free.
 */
#include "QToast.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPropertyAnimation>
#include <QScreen>
#include <QTimer>

namespace {
// An open CJK font that every machine here has; fontconfig substitutes a
// similar one where it is missing.
const char *const ToastStyle = "background-color: rgba(0, 0, 0, 0.80); "
                               "border-radius: 25px; "
                               "color: #FFFFFF; "
                               "font-family: \"WenQuanYi Micro Hei\"; "
                               "font-size: 18px; "
                               "padding-left: 10px; "
                               "padding-right: 10px";
} // namespace

QToast::QToast(QWidget *parent) : QWidget(parent)
{
    auto *layout = new QHBoxLayout(this);
    m_label = new QLabel(this);
    // Half of this height is the style's 25 px radius, so the ends are fully round.
    m_label->setMinimumHeight(50);
    m_label->setStyleSheet(QString::fromLatin1(ToastStyle));
    layout->addWidget(m_label);
    // Qt::Tool makes the toast a top-level window even with a parent; windowOpacity has an effect
    // on windows only.
    setWindowFlags(windowFlags() | Qt::Tool | Qt::FramelessWindowHint);
    setAttribute(Qt::WA_TranslucentBackground, true);
}

QToast::~QToast() = default;

void QToast::setText(const QString &text) { m_label->setText(text); }

QString QToast::text() const { return m_label->text(); }

void QToast::showAnimation(int duration)
{
    auto *fadeIn = new QPropertyAnimation(this, "windowOpacity", this);
    fadeIn->setDuration(FadeMs);
    fadeIn->setStartValue(0.0);
    fadeIn->setEndValue(1.0);
    // Starting before show() sets the opacity to 0 first, so the toast does not flash up opaque.
    fadeIn->start(QAbstractAnimation::DeleteWhenStopped);
    show();

    // Tied to this toast: the timer never fires for a toast already gone.
    QTimer::singleShot(duration, this, [this] {
        auto *fadeOut = new QPropertyAnimation(this, "windowOpacity", this);
        fadeOut->setDuration(FadeMs);
        fadeOut->setStartValue(1.0);
        fadeOut->setEndValue(0.0);
        connect(fadeOut, &QPropertyAnimation::finished, this, [this] {
            close();
            // Deletion is deferred because the animation sending this signal is a child of the
            // toast.
            deleteLater();
        });
        fadeOut->start(QAbstractAnimation::DeleteWhenStopped);
    });
}

QPoint QToast::tipPosition(const QSize &toastSize, const QWidget *parent)
{
    if (parent) {
        const QRect g = parent->geometry();
        // For a 1000 x 800 parent at (100, 50) and a toast 200 wide, this gives (500, 610).
        return QPoint(g.left() + (g.width() - toastSize.width()) / 2, g.top() + (g.height() * 7) / 10);
    }
    const QScreen *screen = QGuiApplication::primaryScreen();
    const QSize s = screen ? screen->size() : QSize(0, 0);
    return QPoint((s.width() - toastSize.width()) / 2, (s.height() * 7) / 10);
}

void QToast::showTip(const QString &text, int duration, QWidget *parent)
{
    auto *toast = new QToast(parent);
    toast->setWindowFlags(toast->windowFlags() | Qt::WindowStaysOnTopHint);
    toast->setText(text);
    // The size must follow the text, and the position needs the final width for centring.
    toast->adjustSize();
    toast->move(tipPosition(toast->size(), parent));
    toast->showAnimation(duration);
}
