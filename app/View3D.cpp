/*
 * Draws the hull's sections as lines with OpenGL and turns mouse movement into a camera.
 * InitOpenGL needs a current context and comes before drawing; Release gives back the font lists
 * and the quadric it made. DrawScene measures the hull through SetScene, applies pan and rotation
 * and draws, while the projection stays as SetProjection last set it. The measured box and radius
 * serve SetProjection for depth, ResetCamera for a fitting zoom and MouseMove for limiting the
 * pan. VisibleHalf and SetProjection share one size rule and have to change together.
 */
#include "app/View3D.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "base/StrUtils.h"
#include "core/Hullform.h"
#include "platform/controls/Controls.h"
#include "platform/graphics/Graphics.h"
#include "platform/graphics/OpenGL.h"

namespace app {

namespace {

struct Box {
    double x0, x1, y0, y1, z0, z1;
};

// Faces of a box, each a quadrilateral in drawing order: filled faces and outlines
// differ only in the fourth face's order.
void BoxFaces(const Box& b, bool outline, void (*vertex)(double, double, double))
{
    const double X0 = b.x0, X1 = b.x1, Y0 = b.y0, Y1 = b.y1, Z0 = b.z0, Z1 = b.z1;
    // Each face winds counter-clockwise as seen from inside the box. With back faces culled, the
    // near sides of the filled box drop out and its far walls are drawn, so the winding must be
    // kept.
    const double faces[6][4][3] = {
        {{X1, Y0, Z0}, {X0, Y0, Z0}, {X0, Y0, Z1}, {X1, Y0, Z1}},
        {{X0, Y1, Z0}, {X1, Y1, Z0}, {X1, Y1, Z1}, {X0, Y1, Z1}},
        {{X0, Y0, Z0}, {X1, Y0, Z0}, {X1, Y1, Z0}, {X0, Y1, Z0}},
        {{X0, Y1, Z1}, {X1, Y1, Z1}, {X1, Y0, Z1}, {X0, Y0, Z1}},
        {{X0, Y0, Z0}, {X0, Y1, Z0}, {X0, Y1, Z1}, {X0, Y0, Z1}},
        {{X1, Y0, Z1}, {X1, Y1, Z1}, {X1, Y1, Z0}, {X1, Y0, Z0}},
    };
    const double outlines[6][4][3] = {
        {{X1, Y0, Z0}, {X0, Y0, Z0}, {X0, Y0, Z1}, {X1, Y0, Z1}},
        {{X0, Y1, Z0}, {X1, Y1, Z0}, {X1, Y1, Z1}, {X0, Y1, Z1}},
        {{X0, Y0, Z0}, {X1, Y0, Z0}, {X1, Y1, Z0}, {X0, Y1, Z0}},
        {{X0, Y0, Z1}, {X1, Y0, Z1}, {X1, Y1, Z1}, {X0, Y1, Z1}},
        {{X0, Y0, Z0}, {X0, Y1, Z0}, {X0, Y1, Z1}, {X0, Y0, Z1}},
        {{X1, Y0, Z0}, {X1, Y1, Z0}, {X1, Y1, Z1}, {X1, Y0, Z1}},
    };
    const auto& table = outline ? outlines : faces;
    for (const auto& face : table) {
        glBegin(outline ? GL_LINE_LOOP : GL_QUADS);
        for (const auto& v : face) vertex(v[0], v[1], v[2]);
        glEnd();
    }
}

void Vertex(double x, double y, double z) { glVertex3d(x, y, z); }

// An arrow of length 5 with its cone and letter, along the current z axis.
void Arrow(GLUquadric* q, unsigned fontBase, char letter, bool yArrow)
{
    // Leaves the matrix moved, so callers wrap it in a push and pop. The shaft ends at 5, the cone
    // at 5.9, and the letter stands at 5 + 1.5 = 6.5.
    gluCylinder(q, 0.1, 0.1, 5, 16, 2);
    glTranslatef(0, 0, 5);
    gluCylinder(q, 0.3, 0, 0.9, 16, 2);
    glTranslatef(0, 0, 1.5f);
    glRotatef(90, 0, 1, 0);
    if (yArrow) glRotatef(270, 1, 0, 0);
    if (fontBase) glCallList(fontBase + static_cast<unsigned char>(letter));
}

bool OnCentreLine(double x) { return x > -0.001 && x < 0.001; }

}  // namespace

// Frees no OpenGL objects: Release has to be called while the context is still current.
TView3D::~TView3D() = default;

void TView3D::InitOpenGL()
{
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    glEnable(GL_DEPTH_TEST);
    glMatrixMode(GL_MODELVIEW);
    glFrontFace(GL_CCW);
    glEnable(GL_CULL_FACE);
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);

    // Outline glyphs of a bold 35-pixel Arial for characters 0 to 127.
    platform::TBitmap fontHolder(1, 1);
    platform::TFont& font = fontHolder.Canvas()->Font();
    font.SetName("Arial");
    font.SetHeight(-35);
    font.SetStyle(platform::fsBold);
    // One list per character code, so 'X' is found at fontBase_ + 88. On failure the lists are
    // freed and the base becomes 0, which Arrow takes as no letter.
    fontBase_ = glGenLists(128);
    if (fontBase_ && !platform::wglUseFontOutlines(fontHolder.Canvas()->Handle(), 0, 128, fontBase_, 0, 0.1f,
                                                   platform::WGL_FONT_POLYGONS, nullptr)) {
        glDeleteLists(fontBase_, 128);
        fontBase_ = 0;
    }

    glEnable(GL_LIGHTING);
    const GLfloat ambient[] = {0.3f, 0.3f, 0.3f, 1}, diffuse[] = {0.7f, 0.7f, 0.7f, 1}, position[] = {50, 50, 50, 0};
    glLightfv(GL_LIGHT0, GL_AMBIENT, ambient);
    glLightfv(GL_LIGHT0, GL_DIFFUSE, diffuse);
    glEnable(GL_LIGHT0);
    glEnable(GL_COLOR_MATERIAL);
    glColorMaterial(GL_FRONT, GL_AMBIENT_AND_DIFFUSE);
    // A light's position is transformed by the model-view matrix in force when it is set. Set
    // under the identity, it stays fixed to the viewer while the model turns; its final 0 makes it
    // a direction and not a point.
    glLoadIdentity();
    glLightfv(GL_LIGHT0, GL_POSITION, position);
    quadric_ = gluNewQuadric();
    glFlush();
}

void TView3D::Release()
{
    if (fontBase_) glDeleteLists(fontBase_, 128);
    fontBase_ = 0;
    if (quadric_) gluDeleteQuadric(quadric_);
    quadric_ = nullptr;
}

void TView3D::SetScene(const core::Hullform& hull)
{
    bool any = false;
    for (const core::Appendage& a : hull.Appendages())
        for (const core::Section& s : a.Frames()) any = any || s.GetOffsetCount() > 0;
    hasScene_ = any;
    if (!any) return;
    // A tenth of the size is added on both sides: X from 0 to 10 becomes -1 to 11. DrawHull3D uses
    // the same margin for its outer box, so the radius covers that box too.
    const double dx = (hull.GetMaxX() - hull.GetMinX()) * 0.1, dy = (hull.GetMaxY() - hull.GetMinY()) * 0.1,
                 dz = (hull.GetMaxZ() - hull.GetMinZ()) * 0.1;
    const double box[6] = {hull.GetMinX() - dx, hull.GetMaxX() + dx, hull.GetMinY() - dy,
                           hull.GetMaxY() + dy, hull.GetMinZ() - dz, hull.GetMaxZ() + dz};
    sceneRadius_ = 0;
    for (int k = 0; k < 6; ++k) {
        if (!std::isfinite(box[k])) {
            hasScene_ = false;
            return;
        }
        scene_[k] = box[k];
    }
    // The three bits of corner pick low or high for X, Y and Z: corner 5 takes maximum X, minimum
    // Y and maximum Z. The distance is from the origin, not the box centre, because the view turns
    // about the origin.
    for (int corner = 0; corner < 8; ++corner) {
        const double x = scene_[corner & 1], y = scene_[2 + ((corner >> 1) & 1)], z = scene_[4 + (corner >> 2)];
        sceneRadius_ = std::max(sceneRadius_, std::sqrt(x * x + y * y + z * z));
    }
}

// Turns the eight corners as DrawScene would, without pan or zoom, and returns the centre and half
// size of their screen rectangle. X 0 to 4 and Y 0 to 2, turned by RotationZ 90 with RotationX 0,
// cover -2 to 0 across, so cx is -1 and hx is 1.
void TView3D::SceneOnScreen(double& cx, double& cy, double& hx, double& hy) const
{
    // The model-view rotations: about Z first, then about X.
    const double rz = RotationZ * M_PI / 180, rx = RotationX * M_PI / 180;
    double x0 = 1e300, x1 = -1e300, y0 = 1e300, y1 = -1e300;
    for (int corner = 0; corner < 8; ++corner) {
        const double x = scene_[corner & 1], y = scene_[2 + ((corner >> 1) & 1)], z = scene_[4 + (corner >> 2)];
        const double sx = x * std::cos(rz) - y * std::sin(rz), yz = x * std::sin(rz) + y * std::cos(rz);
        const double sy = yz * std::cos(rx) - z * std::sin(rx);
        x0 = std::min(x0, sx);
        x1 = std::max(x1, sx);
        y0 = std::min(y0, sy);
        y1 = std::max(y1, sy);
    }
    cx = (x0 + x1) / 2;
    cy = (y0 + y1) / 2;
    hx = (x1 - x0) / 2;
    hy = (y1 - y0) / 2;
}

void TView3D::VisibleHalf(int w, int h, double& hw, double& hh) const
{
    if (w <= 0) w = 1;
    if (h <= 0) h = 1;
    // The shorter side of the panel shows OrthoSize / Zoom either way from the middle. At 400 by
    // 200, hh is that value and hw twice it.
    const double shorter = double(OrthoSize) / Zoom;
    hw = h < w ? shorter * w / h : shorter;
    hh = h < w ? shorter : shorter * h / w;
}

void TView3D::KeepSceneInView(int w, int h)
{
    if (!hasScene_) return;
    double cx, cy, hx, hy, hw, hh;
    SceneOnScreen(cx, cy, hx, hy);
    VisibleHalf(w, h, hw, hh);
    // The box's centre stays on the panel, so some of the model always shows.
    PanX = float(std::clamp(double(PanX), -hw - cx, hw - cx));
    PanY = float(std::clamp(double(PanY), -hh - cy, hh - cy));
}

void TView3D::DrawScene(const core::Hullform& hull, core::AppendageIndex currentAppendage)
{
    SetScene(hull);
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    glLoadIdentity();
    // The last matrix call acts on the points first: the turn about Z, then about X, then the pan,
    // which therefore stays along the screen's axes.
    glTranslatef(PanX, PanY, 0);
    glRotatef(RotationX, 1, 0, 0);
    glRotatef(RotationZ, 0, 0, 1);
    DrawAxes();
    DrawHull3D(hull, currentAppendage);
    glFlush();
}

void TView3D::DrawAxes()
{
    if (!ShowAxis || !quadric_) return;
    // Lets the arrows and letters show from both sides. Culling has to be on again afterwards,
    // because the filled box depends on it.
    glDisable(GL_CULL_FACE);
    gluQuadricDrawStyle(quadric_, GLU_FILL);
    glPushMatrix();
    glColor3ub(255, 0, 0);
    glRotatef(90, 0, 1, 0);
    Arrow(quadric_, fontBase_, 'X', false);
    glPopMatrix();
    glPushMatrix();
    glColor3ub(0, 255, 0);
    glRotatef(-90, 1, 0, 0);
    Arrow(quadric_, fontBase_, 'Y', true);
    glPopMatrix();
    glPushMatrix();
    glColor3ub(0, 0, 255);
    Arrow(quadric_, fontBase_, 'Z', false);
    glPopMatrix();
    glEnable(GL_CULL_FACE);
}

void TView3D::DrawHull3D(const core::Hullform& hull, core::AppendageIndex currentAppendage)
{
    for (core::AppendageIndex i : core::Indexes<core::AppendageIndex>(hull.GetAppendageCount()))
        DrawAppendage3D(hull, i, i == currentAppendage && ShowBoundingBoxes && SingleAppendageMode, ShowSelectionHandles);
    if (!AllAppendagesMode) return;
    const double dx = (hull.GetMaxX() - hull.GetMinX()) * 0.1, dy = (hull.GetMaxY() - hull.GetMinY()) * 0.1,
                 dz = (hull.GetMaxZ() - hull.GetMinZ()) * 0.1;
    glColor4ub(255, 0, 0, 255);
    BoxFaces({hull.GetMinX() - dx, hull.GetMaxX() + dx, hull.GetMinY() - dy, hull.GetMaxY() + dy, hull.GetMinZ() - dz,
              hull.GetMaxZ() + dz},
             true, Vertex);
}

void TView3D::DrawAppendage3D(const core::Hullform& hull, core::AppendageIndex i, bool highlight, bool)
{
    if (!hull.IsAppendageIndexValid(i)) return;
    const core::Appendage& a = hull.At(i);
    // The mask leaves six hex digits, so the slices are fixed: 0xFF8040 gives red 40 = 64, green
    // 80 = 128 and blue FF = 255.
    const std::string hex = base::IntToHex(a.colour & 0xFFFFFF, 6);  // BBGGRR
    glColor3ub(GLubyte(HexTextToInt(hex.substr(4, 2))), GLubyte(HexTextToInt(hex.substr(2, 2))),
               GLubyte(HexTextToInt(hex.substr(0, 2))));
    for (const core::Section& s : a.Frames()) {
        const std::vector<double>& X = s.Xs();
        const std::vector<double>& Z = s.Zs();
        const size_t n = std::min(X.size(), Z.size());
        if (n == 0) continue;
        const double y = s.GetY();
        glBegin(GL_LINES);
        for (size_t k = 0; k + 1 < n; ++k) {
            if (!ShowCLLines && OnCentreLine(X[k]) && OnCentreLine(X[k + 1])) continue;
            glVertex3d(X[k], y, Z[k]);
            glVertex3d(X[k + 1], y, Z[k + 1]);
        }
        glVertex3d(X[n - 1], y, Z[n - 1]);
        glVertex3d(X[0], y, Z[0]);
        glEnd();
    }
    if (!highlight) return;
    const Box box{a.GetMinX(), a.GetMaxX(), a.GetMinY(), a.GetMaxY(), a.GetMinZ(), a.GetMaxZ()};
    // Drawn after the frames: 30 of 255 is about 12 percent, so the fill tints what is already
    // there.
    glColor4ub(255, 0, 0, 30);
    BoxFaces(box, false, Vertex);
    glColor4ub(255, 0, 0, 255);
    BoxFaces(box, true, Vertex);
}

void TView3D::SetProjection(int w, int h)
{
    if (w == 0) w = 1;
    if (h == 0) h = 1;
    glViewport(0, 0, w, h);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    const double c = OrthoSize, d = Zoom;
    // Deep enough for the whole scene whichever way it is turned.
    const double depth = hasScene_ ? std::max(c, sceneRadius_ * 1.05) : c;
    if (h < w) glOrtho(-(w * c) / (h * d), (w * c) / (h * d), -c / d, c / d, -depth, depth);
    else glOrtho(-c / d, c / d, -(h * c) / (w * d), (h * c) / (w * d), -depth, depth);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
}

void TView3D::ResetCamera(int w, int h)
{
    PanX = PanY = 0;
    Zoom = 30;
    RotationX = 300;
    RotationZ = 315;
    if (hasScene_) {
        // A large hull: zoomed out until all of it, seen from the origin, fits with a margin.
        double cx, cy, hx, hy, hw, hh;
        SceneOnScreen(cx, cy, hx, hy);
        VisibleHalf(w, h, hw, hh);
        // The pan is 0, so the origin is mid-panel and the farther edge lies |cx| + hx away. With
        // hw 10 at Zoom 30 and needX 20, fit becomes 30 * 10 / 20 = 15. Taking the minimum means a
        // small hull is not enlarged.
        const double needX = (std::fabs(cx) + hx) * 1.05, needY = (std::fabs(cy) + hy) * 1.05;
        double fit = Zoom;
        if (needX > 0) fit = std::min(fit, Zoom * hw / needX);
        if (needY > 0) fit = std::min(fit, Zoom * hh / needY);
        if (std::isfinite(fit) && fit > 0) Zoom = float(fit);
    }
    SetProjection(w, h);
}

void TView3D::MouseDown(unsigned shift, int x, int y)
{
    // The press point lets MouseUp tell a click from a drag. lastX_ and lastY_ are not set here,
    // so moves without a button have to reach MouseMove too, or a drag would begin with a jump.
    if (shift & platform::ssRight) {
        rightPressX_ = x;
        rightPressY_ = y;
        rightPressed_ = true;
    }
    if (shift & platform::ssLeft) {
        leftPressX_ = x;
        leftPressY_ = y;
        leftPressed_ = true;
    }
}

void TView3D::MouseMove(unsigned shift, int x, int y, int clientW, int clientH)
{
    const int dx = lastX_ - x, dy = lastY_ - y;
    const bool left = shift & platform::ssLeft, right = shift & platform::ssRight;
    if (left && (shift & platform::ssShift)) {
        // Whole pixels are halved: 10 to the left adds 5, a step of one pixel adds 0. The lower
        // limit keeps Zoom above 0, since other methods divide by it.
        Zoom += float(dx / 2);
        if (Zoom > 400) Zoom = 400;
        if (Zoom < 0.01f) Zoom = 0.01f;
        lastX_ = x;
        lastY_ = y;
        SetProjection(clientW, clientH);
        return;
    }
    if (left) {
        RotationX += dy * 0.2f;
        RotationZ += dx * 0.2f;
    }
    if (right && clientW > 0) {
        // k grows with Zoom, so a closer view pans less per pixel. A client height of 0 makes k 0,
        // and the division is skipped.
        const double k = Zoom * (clientH * 0.27 / clientW);
        if (k != 0) {
            PanX -= float(dx / k);
            PanY += float(dy / k);
        }
        KeepSceneInView(clientW, clientH);
    }
    for (float* r : {&RotationX, &RotationZ}) {
        if (*r > 359) *r = 0;
        if (*r < -1) *r = 359;
    }
    lastX_ = x;
    lastY_ = y;
}

// There is no button argument, so a release ends both presses. Travel under 2 pixels on both axes
// counts as a click: at Zoom 30 and a factor of 1.5, right gives 20 and left 45. A factor that is
// zero, negative or not finite changes nothing.
void TView3D::MouseUp(int x, int y, double zoomFactor, int clientW, int clientH)
{
    const bool usable = std::isfinite(zoomFactor) && zoomFactor > 0;
    if (rightPressed_) {
        rightPressed_ = false;
        if (usable && std::abs(x - rightPressX_) < 2 && std::abs(y - rightPressY_) < 2) {
            Zoom = float(Zoom / zoomFactor);
            SetProjection(clientW, clientH);
        }
    }
    if (leftPressed_) {
        leftPressed_ = false;
        if (usable && std::abs(x - leftPressX_) < 2 && std::abs(y - leftPressY_) < 2) {
            Zoom = float(Zoom * zoomFactor);
            SetProjection(clientW, clientH);
        }
    }
}

// Reads up to four digits and stops at the first character that is not hex: FF gives 15 * 16 + 15
// = 255, and text with no leading digit gives 0. The limit keeps the value at 65535 or less.
int TView3D::HexTextToInt(const std::string& text)
{
    int value = 0;
    for (size_t i = 0; i < text.size() && i < 4; ++i) {
        const char c = text[i];
        int digit;
        if (c >= '0' && c <= '9') digit = c - '0';
        else if (c >= 'a' && c <= 'f') digit = c - 'a' + 10;
        else if (c >= 'A' && c <= 'F') digit = c - 'A' + 10;
        else break;
        value = value * 16 + digit;
    }
    return value;
}

}  // namespace app
