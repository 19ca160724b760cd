// CDialog: a modal dialog built from its template.
#include <FL/Fl.H>

#include <algorithm>
#include <vector>

#include "platform/framework/InitData.h"
#include "platform/framework/Modal.h"
#include "platform/framework/WindowImpl.h"

namespace fw {
namespace {

// Template style bits that Place tests; the others in dialog.style are ignored here.
constexpr uint32_t kDsAbsAlign = 0x0001;
constexpr uint32_t kDsCenter = 0x0800;
constexpr uint32_t kDsCenterMouse = 0x1000;

// A dialog without a parent of its own is owned by the application's main window, as on
// the original platform (the About box belongs to the monitor dialog).
CWnd* ResolveOwner(CDialog* dialog, CWnd* parent) {
    if (parent != nullptr) {
        return parent;
    }
    CWinApp* app = AfxGetApp();
    CWnd* main = app != nullptr ? app->m_pMainWnd : nullptr;
    // The main window is taken only when it is visible and is not this dialog itself, so the main
    // dialog never owns itself.
    return main != dialog && main != nullptr && main->IsWindowVisible() ? main : nullptr;
}

// Centres on request, or when the template gives 0,0 without absolute or mouse alignment.
// Otherwise it offsets from the owner, unless kDsAbsAlign is set, and clamps into the work area.
// Right and bottom are clamped first, so the top-left stays on screen. For example, in a 1024-wide
// area a 300-wide window asked for at 900 moves to 724.
void Place(Fl_Window* window, const DialogTemplate& dialog, const CWnd* owner,
           const DialogUnits& units) {
    const bool centre =
        (dialog.style & kDsCenter) ||
        (dialog.x == 0 && dialog.y == 0 && !(dialog.style & (kDsAbsAlign | kDsCenterMouse)));
    if (centre) {
        CentreWindow(window, owner);
        return;
    }
    // Otherwise the template's position counts from the owner's client area.
    Fl_Window* ownerWindow = owner != nullptr ? owner->Impl()->window : nullptr;
    const int originX =
        ownerWindow != nullptr && !(dialog.style & kDsAbsAlign) ? ownerWindow->x() : 0;
    const int originY =
        ownerWindow != nullptr && !(dialog.style & kDsAbsAlign) ? ownerWindow->y() : 0;
    int areaX = 0;
    int areaY = 0;
    int areaW = 0;
    int areaH = 0;
    Fl::screen_work_area(areaX, areaY, areaW, areaH);
    const int x = std::min(originX + units.X(dialog.x), areaX + areaW - window->w());
    const int y = std::min(originY + units.Y(dialog.y), areaY + areaH - window->h());
    window->position(std::max(x, areaX), std::max(y, areaY));
}

} // namespace

CDialog::CDialog(int templateId, CWnd* parent) : m_templateId(templateId), m_parentWnd(parent) {}

CDialog::~CDialog() = default;

// Returns -1 when the template is missing or the dialog is already open. Otherwise it builds the
// window, runs OnInitDialog and the modal loop, and destroys the window before returning m_result.
intptr_t CDialog::DoModal() {
    const DialogTemplate* dialog = FindDialogTemplate(m_templateId);
    if (dialog == nullptr || m_impl->window != nullptr) {
        return -1;
    }
    CWnd* owner = ResolveOwner(this, m_parentWnd);
    CreateDialogWindow(*m_impl, *dialog);
    // Reset before OnInitDialog, so an EndDialog called from it ends the dialog without ever
    // showing it.
    m_ended = false;
    m_result = 0;
    // A FALSE return leaves the focus wherever OnInitDialog put it.
    if (OnInitDialog()) {
        FocusControl(*m_impl, FirstTabStop(*m_impl));
    }
    if (!m_ended) {
        DialogWindow* window = m_impl->window;
        Place(window, *dialog, owner, window->units);
        ModalFrame frame;
        frame.window = window;
        frame.owner = owner;
        frame.dialog = this;
        // Focus asked for before the window was shown is handed to the loop and cleared here.
        Fl_Widget* focus = m_impl->pendingFocus;
        m_impl->pendingFocus = nullptr;
        RunModal(frame, m_ended, focus);
    }
    DestroyDialogWindow(*m_impl);
    return m_result;
}

void CDialog::EndDialog(int result) {
    m_result = result;
    m_ended = true;
    // The loop is woken so that it notices m_ended.
    WakeModalLoop();
}

BOOL CDialog::OnInitDialog() {
    std::vector<InitRecord> records;
    if (const DialogTemplate* dialog = FindDialogTemplate(m_templateId)) {
        ParseInitData(dialog->initData, records); // a damaged tail is simply not applied
    }
    for (const InitRecord& record : records) {
        // 16-bit add-string records are sent as CB_ADDSTRING; every other record kind is skipped.
        const UINT message = record.message == kInitCbAddString16 ? CB_ADDSTRING : record.message;
        if (message == CB_ADDSTRING) {
            const std::string text(record.Text());
            SendDlgItemMessage(record.controlId, message, 0,
                               reinterpret_cast<LPARAM>(text.c_str()));
        }
    }
    // Runs after the list entries are added, so DDX_CBString can select among them.
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK() {
    // A failed validation keeps the dialog open, with the refused box focused by the exchange.
    if (UpdateData(TRUE)) {
        EndDialog(IDOK);
    }
}

void CDialog::OnCancel() {
    EndDialog(IDCANCEL);
}

void CDialog::DoDataExchange(CDataExchange*) {}

BOOL CDialog::UpdateData(BOOL saveAndValidate) {
    // Without a window there are no controls to exchange with.
    if (m_impl->window == nullptr) {
        return FALSE;
    }
    CDataExchange dx(this, saveAndValidate);
    DoDataExchange(&dx);
    return dx.m_failed ? FALSE : TRUE;
}

BOOL CDialog::OnCommand(UINT id) {
    if (id == IDOK) {
        OnOK();
        return TRUE;
    }
    if (id == IDCANCEL) {
        OnCancel();
        return TRUE;
    }
    return CWnd::OnCommand(id);
}

} // namespace fw
