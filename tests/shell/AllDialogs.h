/*
 * Provides a list of named factories with which a test can create each dialog in turn and, where
 * the dialog takes one, give it a document. maker() builds an entry from a class, and Bindable
 * decides at compile time whether the entry's bind step calls setGrdView() or does nothing.
 * Dialogs that need a companion object are written out as entries of their own, which tie the
 * companion's life to the dialog's. The caller runs make first and then hands the result to bind
 * of the same entry. No dialog exists until make is called.
 */
#pragma once
// Every dialog of the program, made for a test that walks them all; the
// forms check of the small-screen test keeps the list whole.
#include "batch/BatchFileDialog.h"
#include "batch/BatchMethodDialog.h"
#include "batch/EasyProcessDialog.h"
#include "batch/FileHeadDialog.h"
#include "batch/MergeFileDialog.h"
#include "batch/ProcessMethodDialog.h"
#include "batch/ProcessedFileDialog.h"
#include "batch/SplitFileDialog.h"
#include "detection/AutoDetectDialog.h"
#include "document/GRDView.h"
#include "engine/ProgressDialog.h"
#include "interpretation/AmplitudeDialog.h"
#include "interpretation/DesignThickDialog.h"
#include "interpretation/ExcInfoDialog.h"
#include "interpretation/ExceptioListDialog.h"
#include "interpretation/ExceptionPropDialog.h"
#include "interpretation/ExceptionTypeDialog.h"
#include "interpretation/ExplainPropDialog.h"
#include "interpretation/MarkEditDialog.h"
#include "interpretation/RefLineDialog.h"
#include "interpretation/RulerPropDialog.h"
#include "interpretation/SpectrumDialog.h"
#include "interpretation/TargetTypeDialog.h"
#include "interpretation/VelocityCalDialog.h"
#include "interpretation/WaveVelocityDialog.h"
#include "map/MapView.h"
#include "processing/CutProfileDialog.h"
#include "processing/DeconvolutionDialog.h"
#include "processing/FilterDialog.h"
#include "processing/HilbertTransformDialog.h"
#include "processing/HorResampleDialog.h"
#include "processing/KirchhoffMigrationDialog.h"
#include "processing/MathOpnDialog.h"
#include "processing/MoveAveDialog.h"
#include "processing/PlusDialog.h"
#include "processing/ProfileRevDialog.h"
#include "processing/ScansStdDialog.h"
#include "processing/SegStdDialog.h"
#include "processing/SubBkDialog.h"
#include "processing/VelocityEstDialog.h"
#include "processing/VerResampleDialog.h"
#include "processing/ZeroOffDialog.h"
#include "processing/ZeroPointDialog.h"
#include "reports/ExportAmplitudeDialog.h"
#include "reports/ExportImageDialog.h"
#include "reports/LayerReportDialog.h"
#include "reports/RPLOptDialog.h"
#include "reports/TargetListOptDialog.h"
#include "shell/MyAboutDialog.h"
#include "shell/NewProjectDialog.h"
#include "shell/ProgramPathDialog.h"
#include "views/ColorBarDialog.h"
#include "views/ProfileView.h"

#include <QDialog>
#include <functional>
#include <type_traits>
#include <utility>
#include <vector>

namespace alldialogs {

// Whether D is bound to a document with setGrdView(GRDView *).
template <class D, class = void> struct Bindable : std::false_type {};
// Chosen only when setGrdView() can be called on a D with a GRDView pointer; otherwise the
// substitution fails quietly and the false case above remains. The cast null pointer just gives
// the argument its type: the expression is not evaluated, so no dialog is made and nothing is
// called.
template <class D>
struct Bindable<D, std::void_t<decltype(std::declval<D &>().setGrdView(static_cast<GRDView *>(nullptr)))>>
    : std::true_type {};

// An entry can be written as a name and a make function alone, since bind has a default.
struct DialogMaker {
    const char *name; // the class, as named by its form
    // Creates a new dialog at each call. The entries pass no parent that would delete it for the
    // caller, so the caller has to delete what it gets.
    std::function<QDialog *()> make;
    // Does nothing unless replaced, so a caller can run it on all entries without asking which
    // dialogs take a document.
    std::function<void(QDialog *, GRDView *)> bind = [](QDialog *, GRDView *) {};
};

// D needs a constructor that can be called without arguments; a dialog that is to be built with
// another object gets a written-out entry in the list instead.
template <class D> DialogMaker maker(const char *name)
{
    DialogMaker m{name, [] { return static_cast<QDialog *>(new D); }};
    // The branch is dropped at compile time for a D without setGrdView(), which would not compile
    // in a plain if. The cast back to D inside bind is right only for a dialog made by this same
    // entry.
    if constexpr (Bindable<D>::value)
        m.bind = [](QDialog *d, GRDView *view) { static_cast<D *>(d)->setGrdView(view); };
    return m;
}

// Every dialog of the program; the forms check below keeps the list whole.
inline const std::vector<DialogMaker> &allDialogs()
{
    // Built at the first call and kept until the program ends. It holds functions and names only,
    // so filling it creates no widget.
    static const std::vector<DialogMaker> list = {
        maker<AutoDetectDialog>("AutoDetectDialog"),
        maker<BatchFileDialog>("BatchFileDialog"),
        {"BatchMethodDialog",
         [] {
             // Lives inside the one-click dialog; built with it.
             auto *host = new EasyProcessDialog;
             auto *d = new BatchMethodDialog(host);
             // The caller knows only d, so the host is released when d goes. deleteLater() is used
             // because destroyed is sent while d is still being taken down, and deleting the host
             // at that moment could reach back into d. The host therefore lives on until the event
             // loop handles the deferred deletion.
             QObject::connect(d, &QObject::destroyed, host, &QObject::deleteLater);
             return static_cast<QDialog *>(d);
         }},
        maker<ColorBarDialog>("ColorBarDialog"),
        maker<CutProfileDialog>("CutProfileDialog"),
        maker<DeconvolutionDialog>("DeconvolutionDialog"),
        maker<DesignThickDialog>("DesignThickDialog"),
        maker<EasyProcessDialog>("EasyProcessDialog"),
        maker<ExcInfoDialog>("ExcInfoDialog"),
        maker<ExceptioListDialog>("ExceptioListDialog"),
        maker<ExceptionPropDialog>("ExceptionPropDialog"),
        maker<ExceptionTypeDialog>("ExceptionTypeDialog"),
        maker<ExplainPropDialog>("ExplainPropDialog"),
        maker<ExportAmplitudeDialog>("ExportAmplitudeDialog"),
        maker<ExportImageDialog>("ExportImageDialog"),
        maker<FileHeadDialog>("FileHeadDialog"),
        maker<FilterDialog>("FilterDialog"),
        maker<HilbertTransformDialog>("HilbertTransformDialog"),
        maker<HorResampleDialog>("HorResampleDialog"),
        maker<KirchhoffMigrationDialog>("KirchhoffMigrationDialog"),
        maker<LayerReportDialog>("LayerReportDialog"),
        maker<MarkEditDialog>("MarkEditDialog"),
        maker<MathOpnDialog>("MathOpnDialog"),
        maker<MergeFileDialog>("MergeFileDialog"),
        maker<MoveAveDialog>("MoveAveDialog"),
        maker<MyAboutDialog>("MyAboutDialog"),
        maker<NewProjectDialog>("NewProjectDialog"),
        maker<PlusDialog>("PlusDialog"),
        maker<ProcessMethodDialog>("ProcessMethodDialog"),
        maker<ProgramPathDialog>("ProgramPathDialog"),
        maker<ProcessedFileDialog>("ProcessedFileDialog"),
        maker<ProfileRevDialog>("ProfileRevDialog"),
        maker<ProgressDialog>("ProgressDialog"),
        maker<RPLOptDialog>("RPLOptDialog"),
        maker<RefLineDialog>("RefLineDialog"),
        {"RulerPropDialog",
         [] {
             auto *view = new GRDView;
             // The dialog is built on a document view of its own, so this entry keeps the default
             // bind and a view given to bind is ignored.
             auto *d = new RulerPropDialog(view);
             // As with the one-click dialog above, the view follows its dialog, once deferred
             // deletions are handled.
             QObject::connect(d, &QObject::destroyed, view, &QObject::deleteLater);
             return static_cast<QDialog *>(d);
         }},
        maker<ScansStdDialog>("ScansStdDialog"),
        maker<SegStdDialog>("SegStdDialog"),
        maker<SpectrumDialog>("SpectrumDialog"),
        maker<SplitFileDialog>("SplitFileDialog"),
        maker<SubBkDialog>("SubBkDialog"),
        maker<TargetListOptDialog>("TargetListOptDialog"),
        maker<TargetTypeDialog>("TargetTypeDialog"),
        maker<VelocityCalDialog>("VelocityCalDialog"),
        maker<VelocityEstDialog>("VelocityEstDialog"),
        maker<VerResampleDialog>("VerResampleDialog"),
        maker<WaveVelocityDialog>("WaveVelocityDialog"),
        maker<ZeroOffDialog>("ZeroOffDialog"),
        maker<ZeroPointDialog>("ZeroPointDialog"),
        // Without a form of their own.
        maker<AmplitudeDialog>("AmplitudeDialog"),
        // The document window and its panes are dialogs too.
        maker<GRDView>("GRDView"),
        maker<MapView>("MapView"),
        maker<ProfileView>("ProfileView"),
    };
    // Handed out by reference to the one shared list, so entries may be kept by pointer or
    // reference for the rest of the run.
    return list;
}

} // namespace alldialogs
