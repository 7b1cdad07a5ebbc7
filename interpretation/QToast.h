#pragma once
// A short-lived notice: a rounded, semi-transparent dark box with white text
// that fades in, stays for a while, fades out and deletes itself.
#include <QWidget>

class QLabel;

class QToast : public QWidget {
    Q_OBJECT
public:
    explicit QToast(QWidget *parent = nullptr);
    ~QToast() override;

    void setText(const QString &text);
    QString text() const;

    // Fades in over 200 ms, then after duration ms (counted from the start)
    // fades out over 200 ms, closes and deletes itself.
    void showAnimation(int duration);

    // Shows a new toast centred horizontally at 7/10 of the parent's height
    // (of the primary screen without a parent) and returns at once.
    static void showTip(const QString &text, int duration, QWidget *parent = nullptr);

    // Top-left corner of a toast of the given size for showTip.
    static QPoint tipPosition(const QSize &toastSize, const QWidget *parent);

    static constexpr int FadeMs = 200;

private:
    QLabel *m_label = nullptr;
};
