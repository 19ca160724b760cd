// Dialog data exchange. Towards the controls every exchange succeeds; from the controls an
// integer box is validated, and the first refusal shows its message, puts the focus on the
// box with its text selected and stops the rest of the exchange.
#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "platform/framework/Controls.h"
#include "platform/framework/IntegerText.h"
#include "platform/framework/WindowImpl.h"

namespace fw {
namespace {

constexpr const char* kNotAnInteger = "Please enter an integer.";
constexpr const char* kNotAPositiveInteger = "Please enter a positive integer.";

void Refuse(CDataExchange* dx, int id, const char* message) {
    dx->m_failed = true;
    CWinApp* app = AfxGetApp();
    dx->m_dlgWnd->MessageBox(message, app != nullptr ? app->m_appName.c_str() : "",
                             MB_OK | MB_ICONEXCLAMATION);
    dx->m_dlgWnd->GotoDlgCtrl(id);
}

// The radio buttons of the group that starts at firstId, in template order.
std::vector<Control*> RadioGroup(WindowImpl& impl, int firstId) {
    std::vector<Control*> group;
    Control* first = impl.Find(firstId);
    if (first == nullptr) {
        return group;
    }
    for (size_t i = impl.IndexOf(*first); i < impl.controls.size(); ++i) {
        Control& c = impl.controls[i];
        if (&c != first && (c.styles & kGroup)) {
            break;
        }
        if (c.kind == ControlKind::AutoRadio) {
            group.push_back(&c);
        }
    }
    return group;
}

} // namespace

void DDX_Text(CDataExchange* dx, int id, int& value) {
    if (dx->m_failed) {
        return;
    }
    if (!dx->m_saveAndValidate) {
        dx->m_dlgWnd->SetDlgItemInt(id, static_cast<UINT>(value), TRUE);
        return;
    }
    if (const auto parsed = ValidateSignedText(dx->m_dlgWnd->GetDlgItemText(id))) {
        value = *parsed;
    } else {
        Refuse(dx, id, kNotAnInteger);
    }
}

void DDX_Text(CDataExchange* dx, int id, UINT& value) {
    if (dx->m_failed) {
        return;
    }
    if (!dx->m_saveAndValidate) {
        dx->m_dlgWnd->SetDlgItemInt(id, value, FALSE);
        return;
    }
    if (const auto parsed = ValidateUnsignedText(dx->m_dlgWnd->GetDlgItemText(id))) {
        value = *parsed;
    } else {
        Refuse(dx, id, kNotAPositiveInteger);
    }
}

void DDX_Text(CDataExchange* dx, int id, std::string& value) {
    if (dx->m_failed) {
        return;
    }
    if (dx->m_saveAndValidate) {
        value = dx->m_dlgWnd->GetDlgItemText(id);
    } else {
        dx->m_dlgWnd->SetDlgItemText(id, value.c_str());
    }
}

void DDX_Radio(CDataExchange* dx, int firstId, int& index) {
    if (dx->m_failed) {
        return;
    }
    const std::vector<Control*> group = RadioGroup(*dx->m_dlgWnd->Impl(), firstId);
    if (dx->m_saveAndValidate) {
        index = -1;
        for (size_t i = 0; i < group.size(); ++i) {
            if (IsChecked(group[i]->widget)) {
                index = static_cast<int>(i);
                break;
            }
        }
        return;
    }
    for (size_t i = 0; i < group.size(); ++i) {
        SetChecked(group[i]->widget, static_cast<int>(i) == index);
    }
}

void DDX_Check(CDataExchange* dx, int id, BOOL& value) {
    if (dx->m_failed) {
        return;
    }
    if (dx->m_saveAndValidate) {
        value = dx->m_dlgWnd->IsDlgButtonChecked(id) ? TRUE : FALSE;
    } else {
        dx->m_dlgWnd->CheckDlgButton(id, value ? 1 : 0);
    }
}

void DDX_CBString(CDataExchange* dx, int id, std::string& value) {
    if (dx->m_failed) {
        return;
    }
    WindowImpl& impl = *dx->m_dlgWnd->Impl();
    const Control* list = impl.Find(id);
    if (list == nullptr || list->kind != ControlKind::DropDownList) {
        return;
    }
    if (dx->m_saveAndValidate) {
        value = GetControlText(list->widget, list->kind);
        return;
    }
    // Select the first entry that starts with the text, ignoring case; an empty text or
    // one that matches nothing leaves the list without a selection.
    int match = -1;
    for (int i = 0; !value.empty() && i < ListCount(list->widget) && match < 0; ++i) {
        const std::string entry = ListText(list->widget, i);
        if (entry.size() >= value.size() &&
            std::equal(value.begin(), value.end(), entry.begin(), [](char a, char b) {
                return std::tolower(static_cast<unsigned char>(a)) ==
                       std::tolower(static_cast<unsigned char>(b));
            })) {
            match = i;
        }
    }
    ListSelect(list->widget, match);
}

} // namespace fw
