// CMF3DHelper: a three-dimensional data surface drawn with plain device-context calls. It keeps
// OpenGL-style 4x4 matrices (projection P, model-view M; stored by rows, applied to column
// vectors), emulates the few library calls it needs, projects model points to window pixels,
// draws the box with axes and scales, the data grid and marked points; a track ball turns drags
// into rotations, polled by a 25 ms timer on the owner window.
#pragma once

#include <vector>

#include "platform/wingdi.h"
#include "platform/winuser.h"

struct Vector {
    float x = 0, y = 0, z = 0, w = 0;
};

struct _DATAVALUE3D_ {
    double x = 0, y = 0, z = 0;
};

struct DataValueVector {
    _DATAVALUE3D_* points = nullptr;
    int columns = 0;
    int rows = 0;
    double xMin = 0, xMax = 0, yMin = 0, yMax = 0, zMin = 0, zMax = 0;
};

class CMFArcBall {
public:
    virtual ~CMFArcBall() = default;
    int lastX = 0, lastY = 0;
    int dragging = 0;
    float angleX = 0, angleY = 0, angleZ = 0;
    float left = 0, top = 0;
    int width = 0, height = 0;
    float xDivisor = 0, yDivisor = 0;
};

class CMF3DHelper {
public:
    using Matrix = float[4][4];

    CMF3DHelper();
    virtual ~CMF3DHelper();
    CMF3DHelper(const CMF3DHelper&) = delete;
    CMF3DHelper& operator=(const CMF3DHelper&) = delete;

    int Initialize(const RECT& view, Vector minimum, Vector maximum, Vector margin, int unused = 0);
    int Reset(const RECT& view, Vector minimum, Vector maximum, Vector margin, int unused = 0);
    void Scale(float x, float y, float z);
    void Translate(float x, float y, float z);
    void Rotate(float ax, float ay, float az, int reset);
    void RotateVector(float angle, float x, float y, float z, int reset);
    void GetRotation(float& ax, float& ay, float& az) const;
    Vector RenderPoint(Vector v);

    void SetWnd(HWND window) { m_window = window; }
    void StartTrackBall();
    void EndTrackBall();
    void HandleTrackBall();
    int UpdateTrackBall(HDC dc);
    static void CALLBACK UpdateTrackBalProc(HWND, UINT, UINT_PTR id, DWORD);

    void SetDataValueVector(DataValueVector* grid, COLORREF first, COLORREF last);
    void DrawDataValue(HDC dc);
    void DrawPointPos(HDC dc, const _DATAVALUE3D_* point, COLORREF colour);
    void DrawVisibilityCube(HDC dc, int showAxes, int showScales);

    const Matrix& Projection() const { return m_projection; }
    const Matrix& ModelView() const { return m_modelView; }
    bool TrackBallRunning() const { return m_timerMarker != nullptr; }

private:
    struct Vertex {
        float x = 0, y = 0, z = 0;
        int windowX = 0, windowY = 0;
        COLORREF colour = 0;
    };
    void emul_glLoadIdentity();
    void emul_glViewport(int x, int y, int width, int height);
    void emul_glScalef(float x, float y, float z);
    void emul_glTranslatef(float x, float y, float z);
    void emul_glRotatef(float angle, float x, float y, float z);
    int emul_gluPerspective(float fovy, float aspect, float zNear, float zFar);
    int setupPerspective(float fovy, float aspect, float, float);
    static float cotangens(float degrees);
    void ReleaseVectorData();
    int trackBallStep(HDC dc);
    Vector mapIntoBox(double x, double y, double z) const;
    POINT project(float x, float y, float z);

    Matrix m_projection;
    Matrix m_lastRotation;
    Matrix m_modelView;
    float m_viewportX = 0, m_viewportY = 0, m_viewportWidth = 640, m_viewportHeight = 480;
    Vector m_min, m_max, m_margin;
    Matrix m_combined;
    int m_combinedStale = 1;
    CMFArcBall m_arcBall;
    HWND m_window = nullptr;
    void* m_timerMarker = nullptr;
    std::vector<Vertex> m_vertices;
    int m_columns = 0, m_rows = 0;
    DataValueVector* m_grid = nullptr;
};
