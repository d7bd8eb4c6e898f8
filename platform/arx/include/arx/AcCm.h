// Colours of the host API: a colour method (by layer, by block, true colour, colour index)
// with the red, green and blue values or the colour index it carries.
#pragma once

#include "arx/ArxBase.h"

class ARXSIM_API AcCmEntityColor {
public:
  enum ColorMethod {
    kByLayer = 0xC0,
    kByBlock = 0xC1,
    kByColor = 0xC2,
    kByACI = 0xC3,
    kByPen = 0xC4,
    kForeground = 0xC5,
    kLayerOff = 0xC6,
    kLayerFrozen = 0xC7,
    kNone = 0xC8
  };
};

class ARXSIM_API AcCmColor {
public:
  // A new colour is colour index 7 (by colour index): neither by layer nor a true colour,
  // as callers that leave a colour "as constructed" rely on.
  AcCmColor() = default;

  AcCmEntityColor::ColorMethod colorMethod() const { return m_method; }
  Acad::ErrorStatus setColorMethod(AcCmEntityColor::ColorMethod method);
  // True colour; the method becomes by colour.
  Acad::ErrorStatus setRGB(Adesk::UInt8 red, Adesk::UInt8 green, Adesk::UInt8 blue);
  Adesk::UInt8 red() const;
  Adesk::UInt8 green() const;
  Adesk::UInt8 blue() const;
  // 1..255 by colour index, 0 by block, 256 by layer.
  Acad::ErrorStatus setColorIndex(Adesk::UInt16 index);
  // The colour index; for a true colour the nearest entry of the index palette.
  Adesk::UInt16 colorIndex() const;
  bool isByLayer() const { return m_method == AcCmEntityColor::kByLayer; }
  bool isByBlock() const { return m_method == AcCmEntityColor::kByBlock; }
  bool isByColor() const { return m_method == AcCmEntityColor::kByColor; }
  bool isByACI() const { return m_method == AcCmEntityColor::kByACI; }
  bool operator==(const AcCmColor& c) const;
  bool operator!=(const AcCmColor& c) const { return !(*this == c); }

private:
  AcCmEntityColor::ColorMethod m_method = AcCmEntityColor::kByACI;
  Adesk::UInt16 m_index = 7;
  Adesk::UInt8 m_rgb[3] = {0, 0, 0};
};

namespace arxsim {
// Red, green and blue of a colour index (the host's standard palette, computed).
ARXSIM_API void colorIndexToRGB(int index, Adesk::UInt8 rgb[3]);
} // namespace arxsim
