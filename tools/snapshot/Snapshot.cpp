// hwmon_snapshot OUT_DIR: renders the monitor dialog (placeholder readings, first-start
// settings) and the About box to OUT_DIR/monitor-dialog.png and OUT_DIR/about-box.png.
// Each dialog runs through the framework's own modal path; once it is on screen a timer
// draws its window into an image, adds a plain caption bar (no window manager decorates
// windows under Xvfb) and ends the dialog. Needs an X display: use xvfb-run where there is
// none (tools/snapshot/update-docs.sh does).
#include <FL/Fl.H>
#include <FL/Fl_Image.H>
#include <FL/Fl_Image_Surface.H>
#include <FL/Fl_Window.H>
#include <FL/fl_draw.H>
#include <png.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "platform/framework/Framework.h"
#include "ui/res/ResourceIds.h"
#include "ui/res/Resources.h"

namespace {

constexpr fw::UINT_PTR kCaptureTimer = 1;
constexpr fw::UINT kSettleMs = 300;       // let the first expose and any late layout finish
constexpr unsigned kWatchdogSeconds = 30; // never hang a build or a script
constexpr int kCaptionHeight = 20;

std::string g_outDir;
int g_failures = 0;

bool WritePng(const std::string& path, const unsigned char* rgb, int w, int h, int stride) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (f == nullptr) {
        std::perror(path.c_str());
        return false;
    }
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    bool ok = false;
    if (png != nullptr && info != nullptr && setjmp(png_jmpbuf(png)) == 0) {
        png_init_io(png, f);
        png_set_IHDR(png, info, static_cast<png_uint_32>(w), static_cast<png_uint_32>(h), 8,
                     PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                     PNG_FILTER_TYPE_DEFAULT);
        png_write_info(png, info);
        for (int y = 0; y < h; ++y) {
            png_write_row(png, rgb + static_cast<std::size_t>(y) * stride);
        }
        png_write_end(png, nullptr);
        ok = true;
    }
    png_destroy_write_struct(&png, &info);
    ok = (std::fclose(f) == 0) && ok;
    if (!ok) {
        std::fprintf(stderr, "hwmon_snapshot: cannot write %s\n", path.c_str());
    }
    return ok;
}

// The toolkit window showing the dialog with this caption.
Fl_Window* FindWindow(const char* caption) {
    for (Fl_Window* w = Fl::first_window(); w != nullptr; w = Fl::next_window(w)) {
        if (w->label() != nullptr && std::strcmp(w->label(), caption) == 0) {
            return w;
        }
    }
    return Fl::modal() ? Fl::modal() : Fl::first_window();
}

// Draws the window's client area under a caption bar into a PNG file.
bool CaptureWindow(const char* caption, const std::string& path) {
    Fl_Window* win = FindWindow(caption);
    if (win == nullptr) {
        std::fprintf(stderr, "hwmon_snapshot: no window for \"%s\"\n", caption);
        return false;
    }
    Fl::flush();
    const int w = win->w();
    const int h = win->h() + kCaptionHeight;
    Fl_Image_Surface surface(w, h);
    surface.set_current();
    fl_rectf(0, 0, w, kCaptionHeight, fl_rgb_color(0x00, 0x00, 0x80));
    fl_color(FL_WHITE);
    fl_font(FL_HELVETICA_BOLD, 12);
    fl_draw(caption, 6, 0, w - 12, kCaptionHeight, FL_ALIGN_LEFT | FL_ALIGN_INSIDE);
    surface.draw(win, 0, kCaptionHeight);
    std::unique_ptr<Fl_RGB_Image> image(surface.image());
    Fl_Display_Device::display_device()->set_current();
    if (!image || image->d() < 3 || image->count() < 1) {
        std::fprintf(stderr, "hwmon_snapshot: drawing \"%s\" gave no image\n", caption);
        return false;
    }
    const int stride = image->ld() ? image->ld() : image->w() * image->d();
    if (image->d() == 3) {
        return WritePng(path, reinterpret_cast<const unsigned char*>(image->data()[0]), image->w(),
                        image->h(), stride);
    }
    // Drop the alpha channel: the pictures are opaque.
    std::string rgb(static_cast<std::size_t>(image->w()) * image->h() * 3, '\0');
    const auto* src = reinterpret_cast<const unsigned char*>(image->data()[0]);
    for (int y = 0; y < image->h(); ++y) {
        for (int x = 0; x < image->w(); ++x) {
            std::memcpy(&rgb[(static_cast<std::size_t>(y) * image->w() + x) * 3],
                        src + static_cast<std::size_t>(y) * stride + x * image->d(), 3);
        }
    }
    return WritePng(path, reinterpret_cast<const unsigned char*>(rgb.data()), image->w(),
                    image->h(), image->w() * 3);
}

// A dialog that photographs itself once it is on screen, then ends.
class SnapshotDialog : public fw::CDialog {
public:
    SnapshotDialog(int templateId, const char* caption, std::string file)
        : fw::CDialog(templateId), m_caption(caption), m_file(std::move(file)) {}

    fw::BOOL OnInitDialog() override {
        fw::CDialog::OnInitDialog();
        FillControls();
        SetTimer(kCaptureTimer, kSettleMs);
        return fw::TRUE;
    }

    void OnTimer(fw::UINT_PTR id) override {
        if (id != kCaptureTimer) {
            fw::CDialog::OnTimer(id);
            return;
        }
        KillTimer(id);
        if (!CaptureWindow(m_caption, g_outDir + "/" + m_file)) {
            ++g_failures;
        }
        EndDialog(fw::IDOK);
    }

protected:
    virtual void FillControls() {}

private:
    const char* m_caption;
    std::string m_file;
};

// The monitor dialog as on a first start: built-in default settings in the controls, the
// template's placeholder readings left as they are.
class MonitorSnapshot : public SnapshotDialog {
public:
    MonitorSnapshot()
        : SnapshotDialog(IDD_MONITOR_DIALOG, "Hardware Monitoring System", "monitor-dialog.png") {}

protected:
    void FillControls() override {
        SetDlgItemInt(IDC_CPU_OVER_TEMP, 50);
        SetDlgItemInt(IDC_CPU_HYS_TEMP, 40);
        SetDlgItemInt(IDC_SYS_OVER_TEMP, 50);
        SetDlgItemInt(IDC_SYS_HYS_TEMP, 40);
        CheckRadioButton(IDC_CELSIUS, IDC_FAHRENHEIT, IDC_CELSIUS);
        SetDlgItemInt(IDC_VOLT_HIGH_LIMIT, 125);
        SetDlgItemInt(IDC_VOLT_LOW_LIMIT, 75);
        SendDlgItemMessage(IDC_POLL_INTERVAL, fw::CB_SETCURSEL, 1);
        for (int id : {IDC_CPU_OVER_ALARM, IDC_SYS_OVER_ALARM, IDC_VOLT_ALARM, IDC_CPU_FAN_ALARM,
                       IDC_SYS_FAN_ALARM}) {
            CheckDlgButton(id, 0);
        }
    }
};

class SnapshotApp : public fw::CWinApp {
public:
    fw::BOOL InitInstance() override {
        fw::RegisterResources(MonitorResources());
        {
            MonitorSnapshot monitor;
            monitor.DoModal();
        }
        {
            SnapshotDialog about(IDD_ABOUTBOX, "About Hardware Monitor", "about-box.png");
            about.DoModal();
        }
        return fw::FALSE;
    }
};

SnapshotApp theApp;

} // namespace

int main(int argc, char** argv) {
    if (argc != 2 || argv[1][0] == '-') {
        std::fprintf(stderr, "usage: %s OUT_DIR\n", argv[0]);
        return 2;
    }
    g_outDir = argv[1];
    alarm(kWatchdogSeconds);
    fw::AfxWinMain(1, argv); // the output folder is ours, not the application's
    return g_failures == 0 ? 0 : 1;
}
