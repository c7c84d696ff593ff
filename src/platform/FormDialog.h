#pragma once
#include "platform/Keys.h"
#include <QDialog>
#include <functional>

class QPushButton;

namespace rv {

// How a window is being closed, as its Form_QueryUnload sees it.
enum class UnloadMode {
    ControlMenu = 0,  // the user: the close box, Alt+F4, Esc, close()
    Code = 1,         // the program: Unload(), accept(), reject(), done()
};

// A dialog window's life cycle and keys. A window derives from it instead of QDialog:
//
//   class frmThing : public FormDialog {
//   protected:
//       void Form_Load() override;                                    // once, before the first showing
//       void Form_QueryUnload(bool& cancel, UnloadMode mode) override; // set cancel to stay open
//       void Form_Unload() override;                                  // once, as the window closes
//   };
//
//   frmThing::frmThing(QWidget* parent) : FormDialog(parent), ui(...) {
//       ui->setupUi(this);
//       setEnterAsTab(true);                                      // Enter moves to the next field
//       onEnterKey(ui->txtCode, [this] { txtCode_KeyPress(13); }); // one field's own Enter (Keys.h)
//       onEscape([this] { cmdClose_Click(); });                   // Esc; without it Esc is the close box
//   }
//   void frmThing::cmdSave_Click() { ...; EntrySaved = true; CancelledForm = false; Unload(); }
//
//   Opener:  frmThing w(parent); w.PatientID = id; ShowModal(w); if (!w.CancelledForm) ...
//
// ShowModal loads the window first (Form_Load); a Form_Load that calls Unload() shows nothing. Every way
// of closing (Unload, accept, reject, close box, Esc) runs Form_QueryUnload, then Form_Unload, then hides.
// Without setEnterAsTab, Enter presses the default button (the .ui's "default" property or
// setDefaultButton). A window the user must not close sets cancel for UnloadMode::ControlMenu.
class FormDialog : public QDialog {
    Q_OBJECT
public:
    explicit FormDialog(QWidget* parent = nullptr);
    ~FormDialog() override;

    // What the opener reads afterwards. A window starts cancelled, so one closed by its frame reports
    // that nothing was done.
    bool CancelledForm = true;
    bool EntrySaved = false;

    // Runs Form_Load once (again after an Unload); ShowModal and the first showing call it.
    void Load();
    bool Loaded() const { return loaded_ && !unloaded_; }
    // Closes from the program; false when Form_QueryUnload kept the window open.
    bool Unload();

    void setEnterAsTab(bool on) { enterAsTab_ = on; }
    void setDefaultButton(QPushButton* button);
    void onEscape(std::function<void()> handler) { escape_ = std::move(handler); }

    void done(int r) override;

protected:
    virtual void Form_Load() {}
    virtual void Form_QueryUnload(bool& cancel, UnloadMode mode) {
        Q_UNUSED(cancel);
        Q_UNUSED(mode);
    }
    virtual void Form_Unload() {}
    // For a destructor: runs Form_Unload if the window is still loaded, without asking.
    void unloadQuietly();
    // For a destructor: no signal of a child or of the application reaches this window's handlers any
    // more. QDialog's destructor hides a shown window, so a focused box still sends its focus-out signals
    // (editingFinished) while the derived window is gone. The destructor runs it; a derived window whose
    // own members go first calls it at the top of its destructor.
    void detachHandlers();

    void showEvent(QShowEvent* e) override;
    void closeEvent(QCloseEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;

private:
    bool loaded_ = false;
    bool unloaded_ = false;
    bool querying_ = false;
    bool enterAsTab_ = false;
    bool captionsTied_ = false;
    UnloadMode mode_ = UnloadMode::Code;
    std::function<void()> escape_;
};

}  // namespace rv
