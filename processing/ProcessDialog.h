#pragma once
// Base of the processing dialogs. A dialog edits its operation's parameters
// per channel of the bound profile, previews the operation on the traces on
// screen (in memory only) and on confirmation hands one step per channel to
// the profile, which writes the new files.
#include <QDialog>
#include <QList>
#include <QPointer>

class GRDView;
namespace writeio {
class PrivateFolder;
}
class QComboBox;
class QLabel;
class QProcessParam;
class QPushButton;
struct ParamBlock;

class ProcessDialog : public QDialog {
    Q_OBJECT
public:
    static constexpr int MaxChannels = 6;

    explicit ProcessDialog(QWidget *parent = nullptr);

    // Called by the one-click dialog right after construction.
    void setEasyMode(bool on) { easyMode = on; }
    bool isEasyMode() const { return easyMode; }
    // In easy mode, the channel whose entries the page shows and edits.
    void setChanIndex(int chan) { chanIndex = chan; }
    int currentChanIndex() const { return chanIndex; }

    // One new step per channel of the bound profile, in channel order; the
    // caller owns them. Empty when no profile is bound or a step cannot be
    // built.
    virtual QList<QProcessParam *> processParams() = 0;

    // Binds the dialog to a profile (see bindGrdView for the common part).
    virtual void setGrdView(GRDView *view) = 0;
    // Every channel's entries back to the dialog's defaults.
    virtual void loadDefaultParams() = 0;
    // Shows channel chan's entries in the widgets.
    virtual void showParams(int chan) = 0;
    // Takes over the parameter block of a stored step (dialogs that load no
    // stored steps keep this).
    virtual void setProcessParam(QProcessParam *) {}

    GRDView *grdView() const { return m_view.data(); }
    bool isPreviewing() const { return previewing; }

public slots:
    // The shared buttons and channel selector, connected by setCommonWidgets
    // to the widgets a form has (not every form has all of them).
    virtual void onChanChanged(int index);
    void onApplyClicked();
    void onConfirmClicked();
    void onCancelClicked();

    // Escape and cancel: the preview ends before the dialog goes.
    void reject() override;

protected:
    void closeEvent(QCloseEvent *event) override;

    // Call after the form is built: the shared widgets (the channel selector
    // gets the shared combo style), connected to the slots above, and the
    // dialog's window flags; styleCombo
    // gives further combo boxes the item delegate and the style sheet.
    void setCommonWidgets(QLabel *chanLabel, QComboBox *chanCombo, QPushButton *apply, QPushButton *confirm,
                          QPushButton *cancel);
    void styleCombo(QComboBox *combo);

    // Common part of setGrdView: binds view, shows or hides the channel
    // selector and buttons, sets the title. Leaves updating set; returns
    // whether the profile differs from the one bound before.
    bool bindGrdView(GRDView *view, const QString &titlePrefix);
    // The channel whose entry an edit changes.
    int editedChan() const;
    // Repaints that channel's view (tools that draw from the dialog).
    void repaintEditedChan();
    // Channels of the bound profile (0 when none).
    int chanCount() const;

    // A step of type for channel chan with the common fields and block.
    QProcessParam *newStep(qint32 type, int chan, ParamBlock *block) const;
    // Hook of the preview: adjusts the step of channel chan before it runs.
    virtual void preparePreviewStep(QProcessParam *step, int chan) {}
    // Checked before a preview is shown and before confirming; a dialog
    // whose settings cannot run says why and returns false.
    virtual bool checkParams() { return true; }
    // Checked before a preview runs on the traces on screen (traces[c] of
    // channel c); a dialog whose operation cannot run on them says why and
    // returns false.
    virtual bool checkPreview(const int *traces, int chanCount) { return true; }
    // Takes back a shown preview: the views re-read their traces.
    void restore();
    // Writes channel chan's header and bytes of traces as a data file named
    // "batch.grd" in dir (a private temporary folder of the caller); its
    // path, or empty after the numbered message (with why, also when dir
    // could not be made) when it cannot be made.
    QString writeFlowFile(const writeio::PrivateFolder &dir, int chan, const short *data, int bytes);
    // Removes a flow's private folder; what stays is named with why.
    static void removeFlowFolder(writeio::PrivateFolder &dir);
    // The message of a one-click estimate that failed on channel chan's flow
    // (084, naming the channel's data file, never a private one).
    QString flowFailedMessage(int chan) const;

    bool previewing = false;
    bool updating = false;
    bool easyMode = false;
    qint32 chanIndex = 0;

private:
    QPointer<GRDView> m_view;
    QLabel *m_chanLabel = nullptr;
    QComboBox *m_chanCombo = nullptr;
    QPushButton *m_applyButton = nullptr;
    QPushButton *m_confirmButton = nullptr;
    QPushButton *m_cancelButton = nullptr;
};
