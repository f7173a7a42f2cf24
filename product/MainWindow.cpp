/*
 * Opens a fixed-size window in the middle of the work area and paints a title card in it. create()
 * registers the class, makes the fonts and passes `this` along with the window's creation;
 * windowProc() stores that pointer and from then on routes messages to handleMessage(). Painting
 * goes to an off-screen bitmap, with scope classes that put the device contexts back in reverse
 * order. The window's handle is owned by the object until WM_NCDESTROY takes it away again.
 */
#include "product/MainWindow.h"

#include "product/RunningProcessEntry.h"

namespace {

constexpr wchar_t kClassName[] = L"VidoraMainWindow";
constexpr wchar_t kTitle[] = L"Vidora";
constexpr wchar_t kTagline[] = L"直播摄像头伴侣";
constexpr wchar_t kVersion[] = L"4.2.0.99";
constexpr wchar_t kFontFace[] = L"Microsoft YaHei";
constexpr SIZE kClientSize = {640, 400};
constexpr DWORD kStyle = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;

constexpr COLORREF kTopColour = RGB(0x22, 0x28, 0x3A);
constexpr COLORREF kBottomColour = RGB(0x0E, 0x11, 0x18);
constexpr COLORREF kAccent = RGB(0xFF, 0x5A, 0x5F);
constexpr COLORREF kLensGlass = RGB(0x16, 0x1A, 0x26);
constexpr COLORREF kLensPupil = RGB(0x2C, 0x33, 0x48);
constexpr COLORREF kTitleColour = RGB(0xFF, 0xFF, 0xFF);
constexpr COLORREF kTaglineColour = RGB(0xA7, 0xB0, 0xC0);
constexpr COLORREF kVersionColour = RGB(0x5C, 0x64, 0x75);

// Pairs BeginPaint with EndPaint on every way out of paint(). BeginPaint also validates the update
// region; without it Windows would keep sending WM_PAINT.
class PaintScope {
public:
    explicit PaintScope(HWND window) : m_window(window) { m_dc = BeginPaint(window, &m_paint); }
    ~PaintScope() { EndPaint(m_window, &m_paint); }
    PaintScope(const PaintScope&) = delete;
    PaintScope& operator=(const PaintScope&) = delete;

    HDC dc() const { return m_dc; }

private:
    HWND m_window;
    PAINTSTRUCT m_paint{};
    HDC m_dc = nullptr;
};

// Selects an object for one scope and then puts the previous one back. Declare it after the owner
// of the object: destruction runs in reverse, and a GDI object must not be deleted while it is
// selected.
class SelectedObject {
public:
    SelectedObject(HDC dc, HGDIOBJ object) : m_dc(dc), m_previous(SelectObject(dc, object)) {}
    ~SelectedObject() { SelectObject(m_dc, m_previous); }
    SelectedObject(const SelectedObject&) = delete;
    SelectedObject& operator=(const SelectedObject&) = delete;

private:
    HDC m_dc;
    HGDIOBJ m_previous;
};

UniqueGdiObject createFont(int height, int weight)
{
    // A negative height asks for the character height; a positive one would mean the cell height,
    // which includes the internal leading.
    return UniqueGdiObject(CreateFontW(-height, 0, 0, 0, weight, FALSE, FALSE, FALSE, DEFAULT_CHARSET,
                                       OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, CLEARTYPE_QUALITY,
                                       DEFAULT_PITCH | FF_SWISS, kFontFace));
}

// TRIVERTEX channels have 16 bits with the colour in the high byte, so 0x22 becomes 0x2200.
TRIVERTEX vertex(LONG x, LONG y, COLORREF colour)
{
    const auto channel = [](BYTE value) { return COLOR16(value << 8); };
    return {x, y, channel(GetRValue(colour)), channel(GetGValue(colour)), channel(GetBValue(colour)), 0};
}

void fillVerticalGradient(HDC dc, const RECT& rect, COLORREF top, COLORREF bottom)
{
    // Two opposite corners describe the rectangle; `span` names them by their index in this array.
    TRIVERTEX corners[] = {vertex(rect.left, rect.top, top), vertex(rect.right, rect.bottom, bottom)};
    GRADIENT_RECT span = {0, 1};
    GradientFill(dc, corners, 2, &span, 1, GRADIENT_FILL_RECT_V);
}

void fillCircle(HDC dc, POINT centre, int radius, COLORREF colour)
{
    UniqueGdiObject brush(CreateSolidBrush(colour));
    SelectedObject brushScope(dc, brush.get());
    // The null pen leaves out the outline, so the disc has a single colour.
    SelectedObject penScope(dc, GetStockObject(NULL_PEN));
    // The box excludes its right and bottom edges, so the added 1 keeps it symmetrical: radius 5
    // around 100 gives 95 to 106, which is columns 95 to 105.
    Ellipse(dc, centre.x - radius, centre.y - radius, centre.x + radius + 1, centre.y + radius + 1);
}

void drawCentredText(HDC dc, const wchar_t* text, HGDIOBJ font, COLORREF colour, RECT band)
{
    SelectedObject fontScope(dc, font);
    SetTextColor(dc, colour);
    // DT_VCENTER takes effect only together with DT_SINGLELINE.
    DrawTextW(dc, text, -1, &band, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
}

RECT centredWindowRect()
{
    RECT frame = {0, 0, kClientSize.cx, kClientSize.cy};
    // Grows the client size by caption and borders. This must use the style the window is created
    // with, or the client area would not come out at 640 by 400.
    AdjustWindowRectEx(&frame, kStyle, FALSE, 0);
    RECT work{};
    SystemParametersInfoW(SPI_GETWORKAREA, 0, &work, 0);
    const LONG width = frame.right - frame.left, height = frame.bottom - frame.top;
    // A frame 646 wide in a work area from 0 to 1920 starts at (1920 - 646) / 2 = 637.
    const LONG left = work.left + (work.right - work.left - width) / 2;
    const LONG top = work.top + (work.bottom - work.top - height) / 2;
    return {left, top, left + width, top + height};
}

} // namespace

bool MainWindow::create(HINSTANCE instance, int showCommand)
{
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = windowProc;
    windowClass.hInstance = instance;
    windowClass.hIcon = LoadIconW(nullptr, IDI_APPLICATION);
    windowClass.hCursor = LoadCursorW(nullptr, IDC_ARROW);
    windowClass.lpszClassName = kClassName;
    // Fails when the class name is already registered for this module, so a second create()
    // returns false here.
    if (!RegisterClassExW(&windowClass))
        return false;
    // Must come before UpdateWindow() below, which has the first WM_PAINT handled before it
    // returns.
    createFonts();
    const RECT rect = centredWindowRect();
    // windowProc takes ownership of the handle at WM_NCCREATE.
    if (!CreateWindowExW(0, kClassName, kTitle, kStyle, rect.left, rect.top, rect.right - rect.left,
                         rect.bottom - rect.top, nullptr, nullptr, instance, this))
        return false;
    ShowWindow(m_window.get(), showCommand);
    UpdateWindow(m_window.get());
    return true;
}

LRESULT CALLBACK MainWindow::windowProc(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    // Windows passes the pointer given to CreateWindowExW in here. It has to be stored now,
    // because the messages that follow during creation already go to handleMessage(), which uses
    // m_window.
    if (message == WM_NCCREATE) {
        auto* self = static_cast<MainWindow*>(reinterpret_cast<CREATESTRUCTW*>(lParam)->lpCreateParams);
        self->m_window.reset(window);
        SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = reinterpret_cast<MainWindow*>(GetWindowLongPtrW(window, GWLP_USERDATA));
    // Some messages, such as WM_GETMINMAXINFO, arrive before WM_NCCREATE and find no object yet.
    if (!self)
        return DefWindowProcW(window, message, wParam, lParam);
    // The last message of a window. The owner lets go of the handle without destroying it, since
    // the window is already on its way out.
    if (message == WM_NCDESTROY) {
        SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        self->m_window.release();
        return DefWindowProcW(window, message, wParam, lParam);
    }
    return self->handleMessage(message, wParam, lParam);
}

LRESULT MainWindow::handleMessage(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_ERASEBKGND:
        // Reports the background as erased, because paint() covers the whole client area itself.
        return 1;
    case WM_PAINT:
        paint();
        return 0;
    case WM_ENDSESSION:
        // wParam is zero when the session goes on after all, and the entry then stays listed.
        if (wParam)
            m_entry.remove();
        return 0;
    case WM_DESTROY:
        PostQuitMessage(0);
        return 0;
    default:
        return DefWindowProcW(m_window.get(), message, wParam, lParam);
    }
}

void MainWindow::createFonts()
{
    m_titleFont = createFont(52, FW_SEMIBOLD);
    m_textFont = createFont(18, FW_NORMAL);
    m_smallFont = createFont(13, FW_NORMAL);
}

// Drawn off screen and copied in one go, so the card never flickers.
void MainWindow::paint()
{
    PaintScope scope(m_window.get());
    RECT client{};
    GetClientRect(m_window.get(), &client);
    UniqueMemoryDc memory(CreateCompatibleDC(scope.dc()));
    UniqueGdiObject bitmap(CreateCompatibleBitmap(scope.dc(), client.right, client.bottom));
    // Nothing is drawn on failure, but `scope` still ends the paint cycle.
    if (!memory || !bitmap)
        return;
    SelectedObject bitmapScope(memory.get(), bitmap.get());
    drawCard(memory.get(), client);
    BitBlt(scope.dc(), 0, 0, client.right, client.bottom, memory.get(), 0, 0, SRCCOPY);
}

void MainWindow::drawCard(HDC dc, const RECT& client) const
{
    fillVerticalGradient(dc, client, kTopColour, kBottomColour);
    SetBkMode(dc, TRANSPARENT);
    // At a height of 400 the lens is centred at 120, the title takes 184 to 248, the tagline 248
    // to 284 and the version 360 to 388.
    const LONG height = client.bottom;
    const auto band = [&](LONG top, LONG bottom) { return RECT{0, top, client.right, bottom}; };
    drawLens(dc, {client.right / 2, height * 3 / 10});
    drawCentredText(dc, kTitle, m_titleFont.get(), kTitleColour, band(height * 46 / 100, height * 62 / 100));
    drawCentredText(dc, kTagline, m_textFont.get(), kTaglineColour, band(height * 62 / 100, height * 71 / 100));
    drawCentredText(dc, kVersion, m_smallFont.get(), kVersionColour, band(height - 40, height - 12));
}

// A camera lens: accent ring, dark glass and a small highlight.
void MainWindow::drawLens(HDC dc, POINT centre) const
{
    // Largest first: each disc covers the middle of the one before, which leaves an accent ring 46
    // - 30 = 16 pixels wide.
    fillCircle(dc, centre, 46, kAccent);
    fillCircle(dc, centre, 30, kLensGlass);
    fillCircle(dc, centre, 14, kLensPupil);
    fillCircle(dc, {centre.x + 9, centre.y - 9}, 5, kTitleColour);
}
