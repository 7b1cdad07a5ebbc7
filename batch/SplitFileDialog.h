#pragma once
// Cuts one data file into pieces: equal parts, listed trace counts, or the
// stretches between user marks. Each piece is the input's header followed by
// a run of its traces.
#include <QDialog>
#include <QList>
#include <QStringList>

class BackgroundTask;
namespace Ui {
class SplitFileDialog;
}

class SplitFileDialog : public QDialog {
    Q_OBJECT
public:
    explicit SplitFileDialog(QWidget *parent = nullptr);
    ~SplitFileDialog() override;

    // Trace counts of the trace-count split and the bounds of the mark split.
    QList<int> pieceList() const { return m_pieces; }
    QList<int> cutList() const { return m_cuts; }
    QList<int> markList() const { return m_marks; }
    // Equal split of total traces into n positive pieces; empty when n exceeds total.
    static QList<int> equalPieces(int total, int n);
    // Loads the input: the step of the browse button after the file is chosen.
    void loadFile(const QString &path);
    bool isSplitting() const;
    // One message for the pieces a split left out: each with why, then what
    // became of the others (pieceCount pieces in all).
    static QString piecesFailedMessage(const QStringList &failed, const QStringList &reasons, int pieceCount);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

public slots:
    // While a split runs: asks whether to stop it, and closes once it has stopped.
    void reject() override;

private slots:
    void on_pushButton_browsein_clicked();
    void on_pushButton_browseout_clicked();
    void on_comboBox_splitmode_currentIndexChanged(int index);
    void on_spinBox_filenum_valueChanged(int value);
    void on_pushButton_add_clicked();
    void on_pushButton_delete_clicked();
    void on_pushButton_splitebyscan_clicked();
    void on_pushButton_cancelscan_clicked();
    void on_pushButton_splitebymark_clicked();
    void on_pushButton_cancelmark_clicked();
    void on_spinBox_markinter_valueChanged(int value);

private:
    void findMarks(const QString &path, bool *ok);
    void addScanRow(int count);
    void refreshScanTable();
    void refreshMarkTable();
    // Writes the pieces (first trace, count); ending closes the message of an unreadable input.
    void writePieces(const QList<QPair<qint64, qint64>> &ranges, const char *ending);

    Ui::SplitFileDialog *ui;
    QList<int> m_marks;
    QList<int> m_pieces;
    QList<int> m_cuts;
    int m_totalScans = 0;
    int m_scanLen = 0;
    float m_scanInter = 0.f;
    int m_remaining = 0;
    BackgroundTask *m_task;
};
