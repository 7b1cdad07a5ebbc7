#pragma once
// The one-click processing dialog: per channel an ordered flow of processing
// steps, each edited on the embedded parameter page of its kind, previewed on
// the displayed window, saved to and loaded from ".bpm" files, and confirmed
// as step lists with the files to run them over.
#include "processing/EasyProcessSource.h"

#include <QDialog>
#include <QFileInfo>
#include <QList>
#include <QMap>
#include <QPointer>

class GRDView;
class ProcessDialog;
class PlusDialog;
class SubBkDialog;
class ZeroPointDialog;
class QAction;
class QListWidget;
class QListWidgetItem;
class QProcessParam;
class QStackedWidget;
namespace Ui {
class EasyProcessDialog;
}

class EasyProcessDialog : public QDialog, public EasyProcessSource {
    Q_OBJECT
public:
    static constexpr int MaxChannels = 6;
    static constexpr int RoleOn = Qt::UserRole;       // bool: the step is on
    static constexpr int RoleKind = Qt::UserRole + 1; // int: the list kind
    static constexpr int WorkTraceSamples = 8192;

    explicit EasyProcessDialog(QWidget *parent = nullptr);
    ~EasyProcessDialog() override;

    // The flow a newly bound profile starts with: "Default.bpm" in the
    // current folder, or the built-in one when it is missing or damaged.
    void loadDefaultMethods();
    QList<qint32> defaultMethods() const { return m_defaultKinds; }
    void setGrdView(GRDView *view);
    GRDView *grdView() const;

    // Confirmed steps (owned by the dialog until the next confirmation) and
    // the file groups, one per channel.
    QList<QList<QProcessParam *>> processParamLists() const { return m_processParamLists; }
    QList<QList<QFileInfo>> fileLists() const { return m_fileLists; }

    void addMethod(int kind, int chan);
    int currentChan() const;
    QListWidget *processList(int chan) const;
    QList<qint32> chanMethods(int chan) const;

    // The channel's enabled steps from their pages in list order; false (and
    // nothing built) when a distance normalisation cannot run or a page could
    // not make its step (after its message).
    bool chanProcessParams(QList<QProcessParam *> &steps, int chan);
    // The same up to the first enabled item of stopKind.
    bool chanProcessParamsBefore(QList<QProcessParam *> &steps, int chan, int stopKind);
    QProcessParam *pageProcessParam(int kind, int chan);
    void setPageProcessParam(QProcessParam *step);
    void markIntervalRange(int &shortest, int &longest, int chan) const;

    // Kinds with a parameter page, in the picker's order.
    QList<qint32> pageKinds() const;
    ProcessDialog *page(int kind) const { return m_pages.value(kind); }
    QWidget *currentPage() const;
    bool isPreviewing() const { return m_previewing; }

    // Flow files; both report their failures.
    bool saveProcessFlow(const QString &path);
    bool loadProcessFlow(const QString &path);

    int readDataBeforeSubBk(short **data, int chan) override;
    int readDataBeforePlus(short **data, int chan);
    QList<QProcessParam *> stepsBeforePlus(int chan) override;
    // A clicked trace of channel chan (handed over by the profile view).
    void setScanData(const short *scanData, int chan);

    QAction *currentOnlyAction() const { return m_actCurrent; }
    QAction *batchAction() const { return m_actBatch; }
    Ui::EasyProcessDialog *form() const { return ui; }

public slots:
    void on_pushButton_apply_clicked();
    void on_pushButton_cancel_clicked();
    void onListWidgetProcessItemPressed(QListWidgetItem *item);
    void on_toolButton_up_clicked();
    void on_toolButton_down_clicked();
    void on_toolButton_add_clicked();
    void on_toolButton_delete_clicked();
    void on_toolButton_load_clicked();
    void on_toolButton_save_clicked();
    void on_toolButton_confirm_triggered(QAction *action);
    void onListWidgetProcessItemDoubleClicked(QListWidgetItem *item);
    void on_comboBox_chan_currentIndexChanged(int index);

protected:
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    void registerPage(qint32 kind, ProcessDialog *page);
    void showPage(int kind);
    // Puts the page of the current channel's current step in the page area,
    // or the empty placeholder when no row is current.
    void syncPage();
    void resetProcessLists();
    QListWidgetItem *newItem(int kind, bool on) const;
    void setItemOn(QListWidgetItem *item, bool on) const;
    bool buildSteps(QList<QProcessParam *> &steps, int chan, int stopKind);
    bool checkScansStd(const QProcessParam *step, int chan);
    int readDataBefore(short **data, int chan, int stopKind);
    void runSteps(qint16 *block, int scanLen, int traces, const QList<QProcessParam *> &steps);
    void processScanBefore(short *scan, int chan, int stopKind);
    void endPreview();
    void clearConfirmed();

    Ui::EasyProcessDialog *ui;
    QPointer<GRDView> m_view;
    QList<qint32> m_defaultKinds;
    QMap<qint32, ProcessDialog *> m_pages;
    QStackedWidget *m_pageArea = nullptr;
    ZeroPointDialog *m_zeroPointPage = nullptr;
    PlusDialog *m_plusPage = nullptr;
    QList<QList<QProcessParam *>> m_processParamLists;
    QList<QList<QFileInfo>> m_fileLists;
    QListWidget *m_lists[MaxChannels] = {};
    QAction *m_actCurrent = nullptr;
    QAction *m_actBatch = nullptr;
    bool m_previewing = false;
    bool m_updatingChans = false;
    short m_workTrace[WorkTraceSamples] = {};
};
