#pragma once
// Mouse and wheel input for radargram views, and a view laid out without a
// document: 800 x 600, no tool margin, top ruler only, scanLen 512.
#include "views/QWaveView.h"

#include <QCoreApplication>
#include <QMouseEvent>
#include <QStringList>
#include <QWheelEvent>

namespace input {

inline void wheel(QWidget *w, const QPointF &pos, int delta, Qt::KeyboardModifiers mods = Qt::ControlModifier,
                  bool *accepted = nullptr)
{
    QWheelEvent e(pos, w->mapToGlobal(pos.toPoint()), QPoint(), QPoint(0, delta), Qt::NoButton, mods,
                  Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(w, &e);
    if (accepted)
        *accepted = e.isAccepted();
}

inline void mouse(QWidget *w, QEvent::Type type, const QPointF &pos, Qt::MouseButton button,
                  Qt::MouseButtons buttons, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QMouseEvent e(type, pos, w->mapToGlobal(pos.toPoint()), button, buttons, mods);
    QCoreApplication::sendEvent(w, &e);
}

inline void press(QWidget *w, const QPointF &pos, Qt::MouseButton b = Qt::LeftButton)
{
    mouse(w, QEvent::MouseButtonPress, pos, b, b);
}
inline void drag(QWidget *w, const QPointF &pos) { mouse(w, QEvent::MouseMove, pos, Qt::NoButton, Qt::LeftButton); }
inline void hover(QWidget *w, const QPointF &pos) { mouse(w, QEvent::MouseMove, pos, Qt::NoButton, Qt::NoButton); }
inline void release(QWidget *w, const QPointF &pos, Qt::MouseButton b = Qt::LeftButton)
{
    mouse(w, QEvent::MouseButtonRelease, pos, b, Qt::NoButton);
}

// Texts of the notices shown since the last clear.
inline QStringList &tips()
{
    static QStringList t;
    return t;
}
inline void recordTip(const QString &text, int) { tips() << text; }

} // namespace input

// A view of scans traces laid out as the document lays it out, window from 0.
inline void layOut(QWaveView &v, int scans = 1000, int width = 800, int height = 600)
{
    v.setScanLen(512);
    v.setToolMargin(false, 32);
    v.resize(width, height);
    v.resetView();
    v.setScanWindow(scans, 0);
}
