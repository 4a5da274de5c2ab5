#pragma once
// Frame pictures: a numbered bitmap of the program's sample folder stretched
// over an object after it is drawn, turned and mirrored with it, its white
// pixels left transparent.
#include <string>

#include "platform/core/Geometry.h"
#include "platform/core/WinTypes.h"

class CDC;
class CDib;

class CDMDObjFramePat {
public:
    explicit CDMDObjFramePat(CDC* dc) : m_dc(dc) {}
    virtual ~CDMDObjFramePat() = default;

    // Frame picture n into the rectangle (logical units), turned by the angle;
    // options bit 0 mirrors left to right, bit 1 top to bottom. TRUE when drawn.
    virtual BOOL Draw(const RECT& rect, int number, int angle, int options);
    // The native path of frame picture n ("" when the folder holds none);
    // FALSE for n below 1.
    virtual BOOL GetFileName(std::string& out, int number);
    BOOL LoadFrame(CDib& out, int number);

private:
    CDC* m_dc;
};
