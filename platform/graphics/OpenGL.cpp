// Rendering contexts draw into a frame buffer off screen; SwapBuffers copies the part
// that covers the window's client area into the window's backing image.
#include "platform/graphics/OpenGL.h"

#include <QFontMetricsF>
#include <QGuiApplication>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QPainter>
#include <QPainterPath>
#include <QImage>

#include <GL/gl.h>
#include <GL/glu.h>

#include <array>
#include <deque>
#include <memory>

#include "base/SystemInfo.h"
#include "platform/Private.h"
#include "platform/TestRig.h"
#include "platform/controls/Controls.h"
#include "platform/controls/ControlsPrivate.h"

namespace platform {

// A context draws into fbo, while surface exists so that the context has something to be made
// current on. The handle is tied to one window: wglMakeCurrent and SwapBuffers refuse a device
// context of another window. fbo stays null until the first wglMakeCurrent, because creating it
// needs a current context.
struct GLContext {
    HWND window = nullptr;
    std::unique_ptr<QOpenGLContext> context;
    std::unique_ptr<QOffscreenSurface> surface;
    std::unique_ptr<QOpenGLFramebufferObject> fbo;
    QImage readBack, nextFrame;  // SwapBuffers' buffers, kept for the next frame
};

namespace {

// Set and cleared by wglMakeCurrent and not an owner: wglDeleteContext clears it before freeing
// the context it points to.
GLContext* gCurrent = nullptr;

TWinControl* WindowOf(HDC dc) { return dc ? TWinControl::FromHandle(dc->window) : nullptr; }

std::string GLText(GLenum name)
{
    // glGetString returns null when it fails, which must not reach std::string's constructor.
    const auto* s = reinterpret_cast<const char*>(glGetString(name));
    return s ? s : "";
}

void InstallInfoHook()
{
    // The static's initializer installs the hook once, however often a context is made current.
    // The hook looks at gCurrent when it is called, so it yields empty strings while no context is
    // current.
    static const bool installed = [] {
        base::SetOpenGLInfoHook([] {
            base::OpenGLStrings s;
            if (!gCurrent) return s;
            s.vendor = GLText(GL_VENDOR);
            s.renderer = GLText(GL_RENDERER);
            s.version = GLText(GL_VERSION);
            s.extensions = GLText(GL_EXTENSIONS);
            const auto* glu = reinterpret_cast<const char*>(gluGetString(GLU_VERSION));
            s.gluVersion = glu ? glu : "";
            return s;
        });
        return true;
    }();
    (void)installed;
}

// The frame buffer holds the window's client area and grows with it, in steps of 64
// pixels so that a window dragged larger seldom needs a new one; the viewport's corner is
// the buffer's bottom left.
void EnsureFrameBuffer(GLContext& rc, int w, int h)
{
    // A buffer that is large enough is kept with its contents; this path neither binds it nor
    // touches the viewport.
    if (rc.fbo && rc.fbo->width() >= w && rc.fbo->height() >= h) return;
    // Rounds up to a multiple of 64, and at least to 64: 0 and 64 give 64, 65 gives 128.
    auto step = [](int v) { return (std::max(v, 1) + 63) / 64 * 64; };
    QSize size(step(w), step(h));
    // Neither side shrinks: with a 640x128 buffer, a request for 100x200 steps to 128x256 and ends
    // as 640x256.
    if (rc.fbo) size = size.expandedTo(rc.fbo->size());
    QOpenGLFramebufferObjectFormat format;
    format.setAttachment(QOpenGLFramebufferObject::Depth);
    rc.fbo = std::make_unique<QOpenGLFramebufferObject>(size, format);
    // Bind after the assignment above: it deletes the old buffer, and deleting a bound frame
    // buffer resets the binding to 0.
    rc.fbo->bind();
    glViewport(0, 0, w, h);
}

}  // namespace

// There is a single format, number 1; 0 means no match. Only the OpenGL flag and the RGBA pixel
// type are checked.
int ChoosePixelFormat(HDC dc, const PIXELFORMATDESCRIPTOR* pfd)
{
    if (!dc || !pfd) return 0;
    if (!(pfd->dwFlags & PFD_SUPPORT_OPENGL) || pfd->iPixelType != PFD_TYPE_RGBA) return 0;
    return 1;
}

// Works once per window: a second call fails, even with the same format. The depth is taken from
// the descriptor passed here and read later by wglCreateContext.
bool SetPixelFormat(HDC dc, int format, const PIXELFORMATDESCRIPTOR* pfd)
{
    TWinControl* window = WindowOf(dc);
    if (format != 1 || !pfd || !window || window->impl()->pixelFormat) return false;
    window->impl()->pixelFormat = format;
    window->impl()->depthBits = pfd->cDepthBits;
    return true;
}

// Needs a prior SetPixelFormat on the window. The caller owns the returned handle until
// wglDeleteContext; on a failure the unique_ptr frees what was built so far.
HGLRC wglCreateContext(HDC dc)
{
    TWinControl* window = WindowOf(dc);
    if (!window || !window->impl()->pixelFormat || !QGuiApplication::instance()) return nullptr;
    const int depthBits = window->impl()->depthBits;
    QSurfaceFormat format;
    format.setRenderableType(QSurfaceFormat::OpenGL);
    // glBegin and display lists, used further down, do not exist in a core profile.
    format.setProfile(QSurfaceFormat::CompatibilityProfile);
    format.setRedBufferSize(8);
    format.setGreenBufferSize(8);
    format.setBlueBufferSize(8);
    // Requests above 24 bits are capped: 32 becomes 24, 16 stays 16.
    format.setDepthBufferSize(depthBits > 24 ? 24 : depthBits);
    auto rc = std::make_unique<GLContext>();
    rc->window = dc->window;
    rc->context = std::make_unique<QOpenGLContext>();
    rc->context->setFormat(format);
    if (!rc->context->create()) return nullptr;
    rc->surface = std::make_unique<QOffscreenSurface>();
    // Uses the format the context actually got, which can differ from the one requested, so that
    // the two stay compatible.
    rc->surface->setFormat(rc->context->format());
    rc->surface->create();
    if (!rc->surface->isValid()) return nullptr;
    return rc.release();
}

bool wglMakeCurrent(HDC dc, HGLRC rc)
{
    // A null context releases the current one; dc is ignored and the call succeeds even if none
    // was current.
    if (!rc) {
        if (gCurrent) gCurrent->context->doneCurrent();
        gCurrent = nullptr;
        return true;
    }
    TWinControl* window = WindowOf(dc);
    if (!window || dc->window != rc->window) return false;
    if (!rc->context->makeCurrent(rc->surface.get())) return false;
    gCurrent = rc;
    InstallInfoHook();
    const TRect client = window->ClientRect();
    EnsureFrameBuffer(*rc, client.Width(), client.Height());
    // Needed although EnsureFrameBuffer binds new buffers, since it returns early when the
    // existing one fits.
    rc->fbo->bind();
    return true;
}

bool wglDeleteContext(HGLRC rc)
{
    if (!rc) return false;
    if (gCurrent == rc) wglMakeCurrent(nullptr, nullptr);
    // The frame buffer's GL objects must be freed with their own context current, so this comes
    // before the reset.
    rc->context->makeCurrent(rc->surface.get());
    rc->fbo.reset();
    rc->context->doneCurrent();
    delete rc;
    return true;
}

HGLRC wglGetCurrentContext() { return gCurrent; }

// Reports the allocated size in steps of 64, which may exceed the client area; 0 by 0 before the
// first wglMakeCurrent.
TSize GLFrameBufferSize(GLContext* rc)
{
    if (!rc || !rc->fbo) return {0, 0};
    return {rc->fbo->width(), rc->fbo->height()};
}

bool SwapBuffers(HDC dc)
{
    TWinControl* window = WindowOf(dc);
    GLContext* rc = gCurrent;
    if (!window || !rc || rc->window != dc->window || !rc->fbo) return false;
    const TRect client = window->ClientRect();
    const int w = client.Width(), h = client.Height();
    if (w <= 0 || h <= 0) return true;
    glFinish();
    // The window may have grown since the buffer was sized: with a client width of 700 and a
    // buffer 640 wide, this frame copies 640 columns.
    const int rw = std::min(w, rc->fbo->width()), rh = std::min(h, rc->fbo->height());
    // Read into buffers kept from frame to frame: an idle redraw allocates nothing.
    QImage& raw = rc->readBack;
    if (raw.size() != QSize(rw, rh)) raw = QImage(rw, rh, QImage::Format_RGB32);
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    glReadPixels(0, 0, rw, rh, GL_BGRA, GL_UNSIGNED_BYTE, raw.bits());
    QImage& frame = rc->nextFrame;
    if (frame.size() != QSize(rw, rh)) frame = QImage(rw, rh, QImage::Format_RGB32);
    for (int y = 0; y < rh; ++y) {  // bottom-up rows, opaque
        // GL's first row is the bottom one: with rh = 3, row 0 of the frame comes from row 2 of
        // raw.
        const auto* from = reinterpret_cast<const quint32*>(raw.constScanLine(rh - 1 - y));
        auto* to = reinterpret_cast<quint32*>(frame.scanLine(y));
        for (int x = 0; x < rw; ++x) to[x] = from[x] | 0xFF000000u;
    }

    auto* impl = window->impl();
    // The same frame again is on the window already (every paint puts it back): asking
    // for a repaint would only fill the queue, and an idle loop would never rest.
    if (frame == impl->glFrame) {
        // The window may have grown even though the copied part is unchanged, so the buffer is
        // still checked.
        EnsureFrameBuffer(*rc, w, h);
        return true;
    }
    // Swapping hands the window the new image and keeps its old one as the next scratch buffer.
    // Assigning would share the pixels, and the next scanLine would have to copy them.
    std::swap(frame, impl->glFrame);
    impl->EnsureBacking(window);
    const int f = window->FrameWidth();
    {
        QPainter p(&impl->backing);
        p.setCompositionMode(QPainter::CompositionMode_Source);
        // The client area starts f pixels inside the window's frame; backingAt shifts window
        // coordinates to the backing image's own.
        p.drawImage(QPoint(f, f) - impl->backingAt, impl->glFrame);
    }
    impl->ScreenDrawn(QRect(f, f, rw, rh));
    // A window grown past the buffer gets a larger one for the next frame.
    EnsureFrameBuffer(*rc, w, h);
    return true;
}

namespace {

// Vertices handed to the tessellator must live until the polygon ends.
struct Tessellation {
    // A deque, because push_back leaves existing elements in place; a vector could move them and
    // break the pointers GLU holds.
    std::deque<std::array<GLdouble, 3>> vertices;
    double z = 0;
};

// GLU calls this where contours cross or points merge and a new vertex is needed. The data pointer
// is the Tessellation given to gluTessBeginPolygon, which keeps the vertex alive; the blend
// weights are ignored since a vertex carries only a position.
void GLAPIENTRY TessCombine(GLdouble coords[3], void*[4], GLfloat[4], void** out, void* data)
{
    auto* t = static_cast<Tessellation*>(data);
    t->vertices.push_back({coords[0], coords[1], coords[2]});
    *out = t->vertices.back().data();
}

void GLAPIENTRY TessVertex(void* v) { glVertex3dv(static_cast<const GLdouble*>(v)); }
void GLAPIENTRY TessBegin(GLenum type) { glBegin(type); }
void GLAPIENTRY TessEnd() { glEnd(); }

void FillOutline(GLUtesselator* tess, const QList<QPolygonF>& loops, double z, bool front)
{
    Tessellation t;
    t.z = z;
    gluTessCallback(tess, GLU_TESS_COMBINE_DATA, reinterpret_cast<_GLUfuncptr>(&TessCombine));
    gluTessCallback(tess, GLU_TESS_VERTEX, reinterpret_cast<_GLUfuncptr>(&TessVertex));
    gluTessCallback(tess, GLU_TESS_BEGIN, reinterpret_cast<_GLUfuncptr>(&TessBegin));
    gluTessCallback(tess, GLU_TESS_END, reinterpret_cast<_GLUfuncptr>(&TessEnd));
    // Nonzero winding keeps overlapping strokes filled, while an inner contour running the
    // opposite way, as in an "o", stays a hole.
    gluTessProperty(tess, GLU_TESS_WINDING_RULE, GLU_TESS_WINDING_NONZERO);
    // The normal also sets the orientation of the triangles GLU emits, so the back face is wound
    // to face away from the front.
    gluTessNormal(tess, 0, 0, front ? 1 : -1);
    glNormal3d(0, 0, front ? 1 : -1);
    gluTessBeginPolygon(tess, &t);
    for (const QPolygonF& loop : loops) {
        gluTessBeginContour(tess);
        for (const QPointF& p : loop) {
            t.vertices.push_back({p.x(), p.y(), z});
            // The first pointer gives GLU the position, the second is what TessVertex receives.
            gluTessVertex(tess, t.vertices.back().data(), t.vertices.back().data());
        }
        gluTessEndContour(tess);
    }
    gluTessEndPolygon(tess);
}

}  // namespace

// Compiles character first + i into list listBase + i, so with first = 32 the letter A (65) lands
// in listBase + 33. A context must be current, and metrics, when given, must have room for count
// entries.
bool wglUseFontOutlines(HDC dc, uint32_t first, uint32_t count, uint32_t listBase, float, float extrusion, int format,
                        GLYPHMETRICSFLOAT* metrics)
{
    if (!dc || !gCurrent) return false;
    const QFont font = dc->font;
    const QFontMetricsF fm(font);
    // pixelSize is -1 for a font sized in points; the line height then stands in for the em.
    const double em = font.pixelSize() > 0 ? font.pixelSize() : fm.height();
    if (em <= 0) return false;
    const double scale = 1.0 / em;
    GLUtesselator* tess = gluNewTess();
    if (!tess) return false;
    for (uint32_t i = 0; i < count; ++i) {
        const QChar ch(char16_t(first + i));
        QPainterPath path;
        path.addText(0, 0, font, QString(ch));
        // Glyph space: y up, the em height is 1.
        const QList<QPolygonF> loops = path.toSubpathPolygons(QTransform::fromScale(scale, -scale));
        const double advance = fm.horizontalAdvance(ch) * scale;
        glNewList(listBase + i, GL_COMPILE);
        if (format == WGL_FONT_LINES) {
            for (const QPolygonF& loop : loops) {
                glBegin(GL_LINE_LOOP);
                for (const QPointF& p : loop) glVertex3d(p.x(), p.y(), 0);
                glEnd();
            }
        } else {
            FillOutline(tess, loops, 0, true);
            if (extrusion > 0) {
                FillOutline(tess, loops, -extrusion, false);
                for (const QPolygonF& loop : loops) {
                    glBegin(GL_QUAD_STRIP);
                    // Runs one step past the last point to close the wall: 4 points give 5 pairs,
                    // the fifth repeating the first.
                    for (int k = 0; k <= loop.size(); ++k) {
                        const QPointF& p = loop[k % loop.size()];
                        const QPointF& q = loop[(k + 1) % loop.size()];
                        // The edge direction turned a quarter clockwise: an edge from (0,0) to
                        // (1,0) gives (0,-1). Its length is the edge's, not 1.
                        glNormal3d(q.y() - p.y(), p.x() - q.x(), 0);
                        glVertex3d(p.x(), p.y(), 0);
                        glVertex3d(p.x(), p.y(), -extrusion);
                    }
                    glEnd();
                }
            }
        }
        // Recorded in the list, so calling lists in a row sets the characters side by side; a
        // space draws nothing but still advances.
        glTranslated(advance, 0, 0);
        glEndList();
        if (metrics) {
            const QRectF box = path.boundingRect();
            GLYPHMETRICSFLOAT& m = metrics[i];
            m.gmfBlackBoxX = float(box.width() * scale);
            m.gmfBlackBoxY = float(box.height() * scale);
            // The path's y runs down, so the top is negated: at an em of 40, a top of -30 becomes
            // 0.75 above the baseline.
            m.gmfptGlyphOrigin = {float(box.left() * scale), float(-box.top() * scale)};
            m.gmfCellIncX = float(advance);
            m.gmfCellIncY = 0;
        }
    }
    gluDeleteTess(tess);
    return true;
}

}  // namespace platform
