/*
 * Projects a grid of data values through software matrices and draws it with GDI as a coloured
 * surface inside a box that the mouse can turn. Initialize sets the viewport, the box and the
 * projection, and must come before SetDataValueVector, which fits the grid into that box once and
 * stores the vertices. The draw methods send points through RenderPoint, which rebuilds the
 * combined matrix when a call such as Rotate or Scale has marked it stale. While the track ball
 * runs, a window timer polls the mouse, updates the angles and invalidates the viewport.
 */
#include "chartbase/MF3DHelper.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "util/TextUtil.h"

namespace {

constexpr float kPi = 3.1415927f;

float radians(float degrees) { return degrees * kPi / 180.0f; }

void identity(float m[4][4])
{
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c)
            m[r][c] = r == c ? 1.0f : 0.0f;
}

void multiply(const float a[4][4], const float b[4][4], float out[4][4])
{
    // Collected in a local array so that out may be one of the inputs, as in emul_glRotatef, which
    // multiplies m_modelView into itself.
    float result[4][4];
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < 4; ++c) {
            float sum = 0;
            for (int k = 0; k < 4; ++k)
                sum += a[r][k] * b[k][c];
            result[r][c] = sum;
        }
    std::memcpy(out, result, sizeof result);
}

// Right-multiplies m by the translation (x, y, z).
void translate(float m[4][4], float x, float y, float z)
{
    // A translation matrix differs from the identity in its last column alone, so no other column
    // of m changes. Each sum reads columns 0 to 2, which stay as they were, and the update can be
    // done in place.
    for (int r = 0; r < 4; ++r)
        m[r][3] += m[r][0] * x + m[r][1] * y + m[r][2] * z;
}

} // namespace

CMF3DHelper::CMF3DHelper()
{
    identity(m_projection);
    identity(m_lastRotation);
    identity(m_modelView);
    identity(m_combined);
}

// The timer id is the address of this object, so the timer has to end before the object does;
// otherwise the next tick would call into freed memory. IsWindow covers a window that was
// destroyed first.
CMF3DHelper::~CMF3DHelper()
{
    if (m_timerMarker && m_window && IsWindow(m_window))
        KillTimer(m_window, reinterpret_cast<UINT_PTR>(this));
    m_timerMarker = nullptr;
    ReleaseVectorData();
}

void CMF3DHelper::emul_glLoadIdentity()
{
    identity(m_projection);
    identity(m_modelView);
}

void CMF3DHelper::emul_glViewport(int x, int y, int width, int height)
{
    m_viewportX = static_cast<float>(x);
    m_viewportY = static_cast<float>(y);
    m_viewportWidth = static_cast<float>(width);
    m_viewportHeight = static_cast<float>(height);
}

// Multiplies the first three columns of the projection, not of the model view. The scaling
// therefore acts after the model rotation, along the fixed axes, and repeated calls add up until
// the projection is set anew.
void CMF3DHelper::emul_glScalef(float x, float y, float z)
{
    for (int r = 0; r < 4; ++r) {
        m_projection[r][0] *= x;
        m_projection[r][1] *= y;
        m_projection[r][2] *= z;
    }
}

void CMF3DHelper::emul_glTranslatef(float x, float y, float z) { translate(m_modelView, x, y, z); }

// Builds the matrix for a turn about any axis and right-multiplies it, so it reaches a point
// before the turns already in m_modelView. With 90 degrees about z, (1, 0, 0) becomes (0, 1, 0).
void CMF3DHelper::emul_glRotatef(float angle, float x, float y, float z)
{
    const float l = std::sqrt(x * x + y * y + z * z);
    // An axis of almost no length has no direction and would make the divisions below blow up, so
    // the matrices stay unchanged.
    if (l <= 0.0001f)
        return;
    x /= l;
    y /= l;
    z /= l;
    const float s = std::sin(radians(angle)), c = std::cos(radians(angle)), t = 1 - c;
    float r[4][4] = {{x * x * t + c, x * y * t - z * s, x * z * t + y * s, 0},
                     {x * y * t + z * s, y * y * t + c, y * z * t - x * s, 0},
                     {x * z * t - y * s, y * z * t + x * s, z * z * t + c, 0},
                     {0, 0, 0, 1}};
    std::memcpy(m_lastRotation, r, sizeof r);
    multiply(m_modelView, r, m_modelView);
}

float CMF3DHelper::cotangens(float degrees)
{
    const float s = std::sin(radians(degrees));
    // Gives 0 for a zero sine, such as at 0 degrees, instead of dividing by it.
    return s == 0 ? 0 : std::cos(radians(degrees)) / s;
}

// Replaces the projection instead of multiplying into it. A zero aspect or equal near and far
// depths would divide by zero, so then it returns 0 and leaves the old matrix.
int CMF3DHelper::emul_gluPerspective(float fovy, float aspect, float zNear, float zFar)
{
    if (aspect == 0 || zFar - zNear == 0)
        return 0;
    const float f = cotangens(fovy / 2);
    // The last row copies -z into w, and RenderPoint's division by w makes distant points move
    // together. For a fovy of 45 degrees f is about 2.414.
    float p[4][4] = {{f / aspect, 0, 0, 0},
                     {0, f, 0, 0},
                     {0, 0, (zNear + zFar) / (zNear - zFar), 2 * zFar * zNear / (zNear - zFar)},
                     {0, 0, -1, 0}};
    std::memcpy(m_projection, p, sizeof p);
    return 1;
}

// The two depth arguments are ignored; near and far are worked out from the size of the box.
int CMF3DHelper::setupPerspective(float fovy, float aspect, float, float)
{
    const float ex = m_max.x - m_min.x, ey = m_max.y - m_min.y, ez = m_max.z - m_min.z;
    const float extent = std::max({ex, ey, ez});
    // 22.5 is half of the 45 degrees that Initialize passes as fovy; the two must change together
    // for the fit below to hold.
    const double t = std::tan(22.5 * 3.14159265358979 / 180);
    // Distance at which half the box width or height just fills the half angle. A box 2 wide and 2
    // high gives 2 / (2 * 0.4142), about 2.414.
    const float d = static_cast<float>(std::max(ex / (2 * t), ey / (2 * t)));
    identity(m_modelView);
    if (!emul_gluPerspective(fovy, aspect, d, d + extent / 2))
        return 0;
    // Centres the box in x and y and moves it away from the eye. For a box from -1 to 1 on each
    // axis, z = 0 lands at depth 2.414 + 1 = 3.414 and w is -3.414. The shift belongs to the
    // projection, so the model view turns points about the model origin before it is applied.
    translate(m_projection, -(m_min.x + m_max.x) / 2, -(m_min.y + m_max.y) / 2, d + extent / 2);
    identity(m_modelView);
    return 1;
}

int CMF3DHelper::Initialize(const RECT& view, Vector minimum, Vector maximum, Vector margin, int)
{
    const int width = view.right - view.left, height = view.bottom - view.top;
    // An empty view is refused before anything is stored, as both sizes serve as divisors later.
    if (width <= 0 || height <= 0)
        return 0;
    m_combinedStale = 1;
    emul_glViewport(view.left, view.top, width, height);
    m_arcBall.left = static_cast<float>(view.left);
    m_arcBall.top = static_cast<float>(view.top);
    m_arcBall.width = width;
    m_arcBall.height = height;
    m_arcBall.dragging = 0;
    m_arcBall.angleX = m_arcBall.angleY = m_arcBall.angleZ = 0;
    // A drag across the full width or height turns the box by 180 degrees. A view 360 pixels wide
    // gives 2 pixels per degree.
    m_arcBall.xDivisor = width / 180.0f;
    m_arcBall.yDivisor = height / 180.0f;
    m_min = minimum;
    m_max = maximum;
    m_margin = margin;
    // Also resets the model view to the identity, which agrees with the angles zeroed above.
    setupPerspective(45, static_cast<float>(width) / height, minimum.z, maximum.z);
    return 1;
}

// Drops the rotation built up so far and takes over the new box, but does not refit vertices that
// are already stored.
int CMF3DHelper::Reset(const RECT& view, Vector minimum, Vector maximum, Vector margin, int unused)
{
    m_combinedStale = 1;
    return Initialize(view, minimum, maximum, margin, unused);
}

void CMF3DHelper::Scale(float x, float y, float z)
{
    emul_glScalef(x, y, z);
    m_combinedStale = 1;
}

void CMF3DHelper::Translate(float x, float y, float z)
{
    emul_glTranslatef(x, y, z);
    m_combinedStale = 1;
}

// With reset equal to 1 the turn replaces the model view, otherwise it is added to it. The angles
// of the track ball are not updated, so GetRotation does not report this turn and the next track
// ball step discards it.
void CMF3DHelper::RotateVector(float angle, float x, float y, float z, int reset)
{
    m_combinedStale = 1;
    if (reset == 1)
        identity(m_modelView);
    emul_glRotatef(angle, x, y, z);
}

void CMF3DHelper::Rotate(float ax, float ay, float az, int reset)
{
    m_combinedStale = 1;
    if (reset == 1)
        identity(m_modelView);
    // Each turn is right-multiplied, so a point is turned about z first, then y, then x. Changing
    // the order of the calls changes the picture.
    emul_glRotatef(ax, 1, 0, 0);
    emul_glRotatef(ay, 0, 1, 0);
    emul_glRotatef(az, 0, 0, 1);
    // Stores the angles of this call, not a sum, even when reset is not 1. The track ball goes on
    // from these values.
    m_arcBall.angleX = ax;
    m_arcBall.angleY = ay;
    m_arcBall.angleZ = az;
}

void CMF3DHelper::GetRotation(float& ax, float& ay, float& az) const
{
    ax = m_arcBall.angleX;
    ay = m_arcBall.angleY;
    az = m_arcBall.angleZ;
}

// Returns window coordinates in x and y, while z and w are the values from before the division.
Vector CMF3DHelper::RenderPoint(Vector v)
{
    // The product is built once and reused for the following points until a matrix change marks it
    // stale.
    if (m_combinedStale) {
        multiply(m_projection, m_modelView, m_combined);
        m_combinedStale = 0;
    }
    const float in[4] = {v.x, v.y, v.z, 1};
    float out[4];
    for (int r = 0; r < 4; ++r)
        out[r] = m_combined[r][0] * in[0] + m_combined[r][1] * in[1] + m_combined[r][2] * in[2] +
                 m_combined[r][3] * in[3];
    Vector result;
    // Maps -1 to 1 onto the viewport. With a width of 400 starting at 10, a quotient of 0.5 gives
    // (0.25 + 0.5) * 400 + 10 = 310. In the unturned view w is negative, so larger y values appear
    // higher in the window although window y grows downwards.
    result.x = (out[0] * 0.5f / out[3] + 0.5f) * m_viewportWidth + m_viewportX;
    result.y = (out[1] * 0.5f / out[3] + 0.5f) * m_viewportHeight + m_viewportY;
    result.z = out[2];
    result.w = out[3];
    return result;
}

POINT CMF3DHelper::project(float x, float y, float z)
{
    const Vector v = RenderPoint(Vector{x, y, z, 1});
    return POINT{static_cast<LONG>(v.x), static_cast<LONG>(v.y)};
}

// ---- track ball ----

void CMF3DHelper::StartTrackBall()
{
    // A set marker means that the timer is running, so a second call does not start it again.
    if (!m_window || !IsWindow(m_window) || m_timerMarker)
        return;
    // The callback is static, so the object travels as the timer id. Timers set for a window keep
    // the id they are given.
    SetTimer(m_window, reinterpret_cast<UINT_PTR>(this), 25, &CMF3DHelper::UpdateTrackBalProc);
    m_timerMarker = this;
}

void CMF3DHelper::EndTrackBall()
{
    if (!m_window || !IsWindow(m_window) || !m_timerMarker)
        return;
    KillTimer(m_window, reinterpret_cast<UINT_PTR>(this));
    m_timerMarker = nullptr;
}

void CALLBACK CMF3DHelper::UpdateTrackBalProc(HWND, UINT, UINT_PTR id, DWORD)
{
    if (id != 0)
        reinterpret_cast<CMF3DHelper*>(id)->HandleTrackBall();
}

void CMF3DHelper::HandleTrackBall()
{
    if (!m_window || !IsWindow(m_window))
        return;
    // The timer is stopped during the step and started again at the end, so the 25 ms count from
    // the end of the work.
    EndTrackBall();
    HDC dc = GetDC(m_window);
    const int changed = UpdateTrackBall(dc);
    ReleaseDC(m_window, dc);
    if (changed) {
        RECT viewport{static_cast<LONG>(m_viewportX), static_cast<LONG>(m_viewportY),
                      static_cast<LONG>(m_viewportX + m_viewportWidth),
                      static_cast<LONG>(m_viewportY + m_viewportHeight)};
        InvalidateRect(m_window, &viewport, FALSE);
    }
    StartTrackBall();
}

int CMF3DHelper::UpdateTrackBall(HDC dc)
{
    if (!trackBallStep(dc))
        return 0;
    // The angles are totals since the unturned position, so the model view has to be reset; adding
    // them to the old matrix would count earlier movement twice.
    Rotate(m_arcBall.angleX, m_arcBall.angleY, m_arcBall.angleZ, 1);
    return 1;
}

// Polls the mouse once and returns 1 when the view has to be turned and redrawn. The device
// context serves to find the window for the conversion to client coordinates.
int CMF3DHelper::trackBallStep(HDC dc)
{
    if (!dc)
        return 0;
    POINT cursor{};
    GetCursorPos(&cursor);
    if (HWND window = WindowFromDC(dc))
        ScreenToClient(window, &cursor);
    // The high bit tells that the button is down now; the other bits are masked off.
    const bool left = GetAsyncKeyState(VK_LBUTTON) & 0x8000;
    const bool right = GetAsyncKeyState(VK_RBUTTON) & 0x8000;
    CMFArcBall& b = m_arcBall;
    // The right and bottom edges are exclusive. A drag that leaves the view keeps its state, so
    // coming back with the button still down turns by the distance from the last position inside.
    if (cursor.x < b.left || cursor.y < b.top || cursor.x >= b.left + b.width ||
        cursor.y >= b.top + b.height)
        return 0;
    if (right) {
        b.angleX = b.angleY = b.angleZ = 0;
        b.dragging = 0;
        b.lastX = b.lastY = 0;
        return 1;
    }
    if (!left) {
        b.dragging = 0;
        b.lastX = b.lastY = 0;
        return 0;
    }
    // The first poll with the button down just notes the starting point, so the box does not jump
    // from an older position.
    if (!b.dragging) {
        b.lastX = cursor.x;
        b.lastY = cursor.y;
        b.dragging = 1;
        return 0;
    }
    if (cursor.x == b.lastX && cursor.y == b.lastY)
        return 0;
    const int dx = cursor.x - b.lastX, dy = cursor.y - b.lastY;
    // Vertical movement turns about x, horizontal movement about y. With 2 pixels per degree, 30
    // pixels to the right take angleY from 350 to 365, which fmod brings to 5. The sign is kept,
    // so angles may be negative.
    b.angleX = std::fmod(b.angleX - dy / b.yDivisor, 360.0f);
    b.angleY = std::fmod(b.angleY + dx / b.xDivisor, 360.0f);
    b.angleZ = std::fmod(b.angleZ, 360.0f);
    b.lastX = cursor.x;
    b.lastY = cursor.y;
    return 1;
}

// ---- data ----

void CMF3DHelper::ReleaseVectorData()
{
    m_vertices.clear();
    // clear alone would keep the memory reserved; this asks for it to be given back.
    m_vertices.shrink_to_fit();
    m_columns = m_rows = 0;
}

// Needs m_grid to be set, which both callers see to. Values at the ends of the grid's range land
// one margin inside the box: with a range of 10 to 20, a box from -1 to 1 and a margin of 0.1, 10
// gives -0.9, 15 gives 0 and 20 gives 0.9.
Vector CMF3DHelper::mapIntoBox(double x, double y, double z) const
{
    const DataValueVector& g = *m_grid;
    auto map = [](double value, double low, double high, float boxMin, float boxMax, float margin) {
        // A range without width would divide by zero, so its values all go to the lower edge.
        if (high > low)
            return static_cast<float>(boxMin + margin +
                                      (static_cast<double>(boxMax) - boxMin - 2.0 * margin) *
                                          (value - low) / (high - low));
        return static_cast<float>(boxMin + margin);
    };
    Vector v;
    v.x = map(x, g.xMin, g.xMax, m_min.x, m_max.x, m_margin.x);
    v.y = map(y, g.yMin, g.yMax, m_min.y, m_max.y, m_margin.y);
    v.z = map(z, g.zMin, g.zMax, m_min.z, m_max.z, m_margin.z);
    v.w = 1;
    return v;
}

void CMF3DHelper::SetDataValueVector(DataValueVector* grid, COLORREF first, COLORREF last)
{
    if (!grid || !grid->points || grid->columns <= 0 || grid->rows <= 0)
        return;
    // The pointer is kept, not a copy: mapIntoBox and the scales read the ranges from it later, so
    // the grid must outlive its use here. It is set before the loop because mapIntoBox needs it. A
    // refused grid leaves the previous one in place.
    m_grid = grid;
    const int count = grid->columns * grid->rows;
    if (count != m_columns * m_rows)
        ReleaseVectorData();
    m_columns = grid->columns;
    m_rows = grid->rows;
    m_vertices.assign(static_cast<size_t>(count), Vertex());
    for (int k = 0; k < count; ++k) {
        const _DATAVALUE3D_& p = grid->points[k];
        const Vector v = mapIntoBox(p.x, p.y, p.z);
        Vertex& vertex = m_vertices[static_cast<size_t>(k)];
        vertex.x = v.x;
        vertex.y = v.y;
        vertex.z = v.z;
        // The blend position runs from 0 to at most 99: point 49 of 50 gives 98. The 64-bit
        // product keeps k * 100 from overflowing in large grids.
        vertex.colour = BlendColor(first, last, static_cast<int>(static_cast<int64_t>(k) * 100 / count));
    }
}

void CMF3DHelper::DrawDataValue(HDC dc)
{
    if (m_vertices.empty() || !dc)
        return;
    // All vertices are projected first, because each inner one is shared by up to four cells.
    for (Vertex& v : m_vertices) {
        const POINT p = project(v.x, v.y, v.z);
        v.windowX = p.x;
        v.windowY = p.y;
    }
    auto at = [&](int i, int j) -> const Vertex& {
        // Points are stored row by row, with i as the row and j as the column.
        return m_vertices[static_cast<size_t>(j + i * m_columns)];
    };
    auto pt = [&](int i, int j) { return POINT{at(i, j).windowX, at(i, j).windowY}; };
    HPEN pen = CreatePen(PS_SOLID, 1, 0x808080);
    HGDIOBJ oldPen = SelectObject(dc, pen);
    for (int i = 0; i + 1 < m_rows; ++i)
        for (int j = 0; j + 1 < m_columns; ++j) {
            // The corners go round the cell in order; swapping c and d would make the polygon
            // cross itself. Cells are painted in grid order, so later ones cover earlier ones
            // where they overlap.
            POINT a = pt(i, j), b = pt(i, j + 1), c = pt(i + 1, j + 1), d = pt(i + 1, j);
            MoveToEx(dc, a.x, a.y, nullptr);
            LineTo(dc, b.x, b.y);
            MoveToEx(dc, a.x, a.y, nullptr);
            LineTo(dc, d.x, d.y);
            HBRUSH brush = CreateSolidBrush(at(i, j).colour);
            HGDIOBJ oldBrush = SelectObject(dc, brush);
            const POINT cell[4] = {a, b, c, d};
            Polygon(dc, cell, 4);
            // The brush has to leave the device context before it can be deleted, and each cell
            // creates its own.
            SelectObject(dc, oldBrush);
            DeleteObject(brush);
        }
    std::vector<POINT> edge;
    for (int j = 0; j < m_columns; ++j)
        edge.push_back(pt(m_rows - 1, j));
    Polyline(dc, edge.data(), static_cast<int>(edge.size()));
    edge.clear();
    for (int i = 0; i < m_rows; ++i)
        edge.push_back(pt(i, m_columns - 1));
    Polyline(dc, edge.data(), static_cast<int>(edge.size()));
    SelectObject(dc, oldPen);
    DeleteObject(pen);
}

void CMF3DHelper::DrawPointPos(HDC dc, const _DATAVALUE3D_* point, COLORREF colour)
{
    if (!dc || !point || !m_grid)
        return;
    const DataValueVector& g = *m_grid;
    // Points outside the grid's ranges are skipped, as mapIntoBox would place them beyond the
    // margins.
    if (point->x < g.xMin || point->x > g.xMax || point->y < g.yMin || point->y > g.yMax ||
        point->z < g.zMin || point->z > g.zMax)
        return;
    const Vector v = mapIntoBox(point->x, point->y, point->z);
    const POINT p = project(v.x, v.y, v.z);
    HPEN pen = CreatePen(PS_SOLID, 1, colour);
    HBRUSH brush = CreateSolidBrush(colour);
    HGDIOBJ oldPen = SelectObject(dc, pen), oldBrush = SelectObject(dc, brush);
    Ellipse(dc, p.x - 4, p.y - 4, p.x + 4, p.y + 4);
    SelectObject(dc, oldBrush);
    SelectObject(dc, oldPen);
    DeleteObject(brush);
    DeleteObject(pen);
}

void CMF3DHelper::DrawVisibilityCube(HDC dc, int showAxes, int showScales)
{
    if (!dc)
        return;
    // The cube is drawn inside the margins, so its faces lie where mapIntoBox puts the lowest and
    // highest grid values.
    const float x0 = m_min.x + m_margin.x, x1 = m_max.x - m_margin.x;
    const float y0 = m_min.y + m_margin.y, y1 = m_max.y - m_margin.y;
    const float z0 = m_min.z + m_margin.z, z1 = m_max.z - m_margin.z;
    const float cx = (x0 + x1) / 2, cy = (y0 + y1) / 2, cz = (z0 + z1) / 2;
    HPEN white = CreatePen(PS_SOLID, 1, 0xFFFFFF);
    HPEN scales[3] = {CreatePen(PS_SOLID, 1, 0x4040FF), CreatePen(PS_SOLID, 1, 0x40FF40),
                      CreatePen(PS_SOLID, 1, 0xFF4040)};
    HPEN axes[3] = {CreatePen(PS_DASH, 1, 0x4040FF), CreatePen(PS_DASH, 1, 0x40FF40),
                    CreatePen(PS_DASH, 1, 0xFF4040)};
    HGDIOBJ oldPen = SelectObject(dc, white);
    POINT c[8];
    // The bits of i choose the corner: 1 for x, 2 for y and 4 for z. Corner 5 is (x1, y0, z1), and
    // each edge below joins two numbers that differ in one bit.
    for (int i = 0; i < 8; ++i)
        c[i] = project(i & 1 ? x1 : x0, i & 2 ? y1 : y0, i & 4 ? z1 : z0);
    const int edges[12][2] = {{0, 1}, {2, 3}, {4, 5}, {6, 7}, {0, 2}, {1, 3},
                              {4, 6}, {5, 7}, {0, 4}, {1, 5}, {2, 6}, {3, 7}};
    for (const auto& e : edges) {
        MoveToEx(dc, c[e[0]].x, c[e[0]].y, nullptr);
        LineTo(dc, c[e[1]].x, c[e[1]].y);
    }
    const int oldMode = SetBkMode(dc, TRANSPARENT);
    const COLORREF oldColour = GetTextColor(dc);
    if (showAxes == 1) {
        SetTextColor(dc, 0xFF19FF);
        const POINT centre = project(cx, cy, cz);
        // The y axis of the model carries the label +Z and the z axis +Y, so the labels differ
        // from the variable names.
        struct Axis {
            HPEN pen;
            POINT end;
            const char* label;
        } list[3] = {{axes[0], project(x1, cy, cz), "+X"},
                     {axes[1], project(cx, y1, cz), "+Z"},
                     {axes[2], project(cx, cy, z1), "+Y"}};
        for (const Axis& axis : list) {
            SelectObject(dc, axis.pen);
            MoveToEx(dc, centre.x, centre.y, nullptr);
            LineTo(dc, axis.end.x, axis.end.y);
            TextOut(dc, axis.end.x, axis.end.y, axis.label, 2);
        }
    }
    if (showScales == 1 && m_grid) {
        // The edge choices below expect angles from 0 up to 360. Track ball angles lie between
        // -360 and 360, so adding one turn is enough: -30 becomes 330.
        float ax = m_arcBall.angleX, ay = m_arcBall.angleY;
        if (ax < 0)
            ax += 360;
        if (ay < 0)
            ay += 360;
        // In model units, not pixels, so the ticks shrink and turn with the box.
        const float tick = 0.025f;
        char text[32];
        // Writes into the shared text buffer and returns the length. In the TextOut calls it runs
        // while the arguments are evaluated, so the buffer is filled before it is read. For a
        // range of 0 to 10, i = 2 gives 4.0.
        auto label = [&](double low, double high, int i) {
            std::snprintf(text, sizeof text, "%.1lf", low + i * (high - low) / 5);
            return static_cast<int>(std::strlen(text));
        };
        // x scale
        {
            SelectObject(dc, scales[0]);
            SetTextColor(dc, 0x4040FF);
            // The scale moves to another edge as the box turns. At ax = 60 and ay = 0, a is true
            // and b false, so it sits at y0 and z1; the tick signs then point away from the cube.
            const float ey = 135 < ax && ax <= 315 ? y1 : y0;
            const bool a = 45 < ax && ax <= 225, b = 90 < ay && ay <= 270;
            const float ez = a != b ? z1 : z0;
            const float dy = ey == y1 ? tick : -tick, dz = ez == z1 ? tick : -tick;
            for (int i = 0; i <= 5; ++i) {
                const float x = x0 + i * (x1 - x0) / 5;
                const POINT from = project(x, ey, ez), to = project(x, ey + dy, ez + dz);
                MoveToEx(dc, from.x, from.y, nullptr);
                LineTo(dc, to.x, to.y);
                TextOut(dc, to.x, to.y, text, label(m_grid->xMin, m_grid->xMax, i));
            }
        }
        // y scale
        {
            SelectObject(dc, scales[1]);
            SetTextColor(dc, 0x40FF40);
            // Picks one of the four edges parallel to y from both angles. At ax = 0 and ay = 200
            // the branches give x0 and z1.
            float ex = x1, ez = z0;
            if (135 < ay && ay <= 315) {
                ex = x0;
                if (ay > 225) {
                    if (90 < ax && ax <= 270)
                        ex = x1;
                } else if (ax <= 90 || ax > 270) {
                    ez = z1;
                }
            } else if (45 < ay && ay <= 135) {
                ez = z1;
                if (90 < ax && ax <= 270)
                    ex = x0;
            } else if (90 < ax && ax <= 270) {
                ez = z1;
            }
            const float dx = ex == x1 ? tick : -tick, dz = ez == z1 ? tick : -tick;
            for (int i = 0; i <= 5; ++i) {
                const float y = y0 + i * (y1 - y0) / 5;
                const POINT from = project(ex, y, ez), to = project(ex + dx, y, ez + dz);
                const POINT further = project(ex + 4 * dx, y, ez + 4 * dz);
                MoveToEx(dc, from.x, from.y, nullptr);
                LineTo(dc, to.x, to.y);
                // Text runs to the right of its point by default, so when the ticks point left the
                // label starts four tick lengths out, leaving it room beside the cube.
                const POINT at = further.x < to.x ? further : to;
                TextOut(dc, at.x, at.y, text, label(m_grid->yMin, m_grid->yMax, i));
            }
        }
        // z scale
        {
            SelectObject(dc, scales[2]);
            SetTextColor(dc, 0xFF4040);
            float ex = x0, ey = y0;
            if (135 < ax && ax <= 315) {
                ey = y1;
                // At ax = 200 and ay = 30 the second condition applies and fails, so the scale
                // stays at x0 on the y1 side.
                if (ax > 225 ? (0 < ay && ay <= 180) : (ay == 0 || ay > 180))
                    ex = x1;
            } else if (45 < ax && ax <= 135) {
                if (ay == 0 || ay > 180)
                    ex = x1;
            } else if (0 < ay && ay <= 180) {
                ex = x1;
            }
            const float dx = ex == x1 ? tick : -tick, dy = ey == y1 ? tick : -tick;
            for (int i = 0; i <= 5; ++i) {
                const float z = z0 + i * (z1 - z0) / 5;
                const POINT from = project(ex, ey, z), to = project(ex + dx, ey + dy, z);
                MoveToEx(dc, from.x, from.y, nullptr);
                LineTo(dc, to.x, to.y);
                TextOut(dc, to.x, to.y, text, label(m_grid->zMin, m_grid->zMax, i));
            }
        }
    }
    SetTextColor(dc, oldColour);
    SetBkMode(dc, oldMode);
    // One of the pens created here is still selected until this call, and a selected pen must not
    // be deleted, so this comes before the deletions.
    SelectObject(dc, oldPen);
    DeleteObject(white);
    for (HPEN p : scales)
        DeleteObject(p);
    for (HPEN p : axes)
        DeleteObject(p);
}
