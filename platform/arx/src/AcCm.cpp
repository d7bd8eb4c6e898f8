// Colours of the host API stand-in, with a computed colour-index palette for the look-ups
// that turn a true colour into an index.
#include "arx/AcCm.h"

#include <cmath>

namespace arxsim {

namespace {

// Standard HSV conversion: c is the chroma, h the sector in [0, 6), x the middle channel and m
// lifts every channel to the brightness. Example: hue 15, saturation 1, value 1 gives c = 1, h =
// 0.25, x = 0.25, so r = 1, g = 0.25, b = 0, which rounds to 255, 64, 0.
void hsvToRGB(double hueDegrees, double saturation, double value, Adesk::UInt8 rgb[3]) {
  double c = value * saturation;
  double h = std::fmod(hueDegrees, 360.0) / 60.0;
  double x = c * (1.0 - std::fabs(std::fmod(h, 2.0) - 1.0));
  double r = 0, g = 0, b = 0;
  if (h < 1) {
    r = c, g = x;
  } else if (h < 2) {
    r = x, g = c;
  } else if (h < 3) {
    g = c, b = x;
  } else if (h < 4) {
    g = x, b = c;
  } else if (h < 5) {
    r = x, b = c;
  } else {
    r = c, b = x;
  }
  double m = value - c;
  // With saturation and value in [0, 1], each r + m stays in [0, 1], so the rounded channel fits
  // in a byte.
  rgb[0] = static_cast<Adesk::UInt8>(std::lround((r + m) * 255.0));
  rgb[1] = static_cast<Adesk::UInt8>(std::lround((g + m) * 255.0));
  rgb[2] = static_cast<Adesk::UInt8>(std::lround((b + m) * 255.0));
}

} // namespace

// The palette's layout: nine named colours, then 24 hues of ten shades (full and half
// saturation at five brightness levels), then six greys. The values are close to the host's
// palette; nothing in the system depends on more than the named colours.
void colorIndexToRGB(int index, Adesk::UInt8 rgb[3]) {
  static const Adesk::UInt8 named[10][3] = {
      {0, 0, 0},   {255, 0, 0},   {255, 255, 0},   {0, 255, 0},     {0, 255, 255},
      {0, 0, 255}, {255, 0, 255}, {255, 255, 255}, {128, 128, 128}, {192, 192, 192}};
  static const double levels[5] = {1.0, 0.8, 0.6, 0.5, 0.3};
  static const Adesk::UInt8 greys[6] = {51, 91, 132, 173, 214, 255};
  // Indexes outside 0..255 are looked up as index 7.
  if (index < 0 || index > 255) index = 7;
  if (index < 10) {
    std::memcpy(rgb, named[index], 3);
    return;
  }
  if (index >= 250) {
    rgb[0] = rgb[1] = rgb[2] = greys[index - 250];
    return;
  }
  // Indexes 10..249 give hues 0..23, stepped by 15 degrees. Example: index 25 gives hue 1 (15
  // degrees) and shade 5, which is odd, so half saturation at levels[2].
  int hue = index / 10 - 1;
  int shade = index % 10;
  hsvToRGB(hue * 15.0, (shade % 2 == 0) ? 1.0 : 0.5, levels[shade / 2], rgb);
}

} // namespace arxsim

// Accepts any method whose value lies between kByLayer and kNone inclusive; the stored index and
// RGB bytes are left untouched.
Acad::ErrorStatus AcCmColor::setColorMethod(AcCmEntityColor::ColorMethod method) {
  if (method < AcCmEntityColor::kByLayer || method > AcCmEntityColor::kNone)
    return Acad::eInvalidInput;
  m_method = method;
  return Acad::eOk;
}

// Switches the colour to a true colour whatever its method was; the stored index stays but is no
// longer read.
Acad::ErrorStatus AcCmColor::setRGB(Adesk::UInt8 r, Adesk::UInt8 g, Adesk::UInt8 b) {
  m_method = AcCmEntityColor::kByColor;
  m_rgb[0] = r;
  m_rgb[1] = g;
  m_rgb[2] = b;
  return Acad::eOk;
}

namespace {
// Only true colours and index colours have channels here; by-layer, by-block and any other method
// answer 0, since the colour they stand for is not resolved by this object.
Adesk::UInt8 channel(const AcCmColor& c, const Adesk::UInt8* rgb, int i) {
  if (c.colorMethod() == AcCmEntityColor::kByColor) return rgb[i];
  if (c.colorMethod() != AcCmEntityColor::kByACI) return 0;
  Adesk::UInt8 palette[3];
  arxsim::colorIndexToRGB(c.colorIndex(), palette);
  return palette[i];
}
} // namespace

Adesk::UInt8 AcCmColor::red() const {
  return channel(*this, m_rgb, 0);
}
Adesk::UInt8 AcCmColor::green() const {
  return channel(*this, m_rgb, 1);
}
Adesk::UInt8 AcCmColor::blue() const {
  return channel(*this, m_rgb, 2);
}

// 256 and 0 are the by-layer and by-block codes and change the method; the index is stored in
// every case, so colorIndex answers it again only for kByACI.
Acad::ErrorStatus AcCmColor::setColorIndex(Adesk::UInt16 index) {
  if (index > 256) return Acad::eInvalidInput;
  if (index == 256) {
    m_method = AcCmEntityColor::kByLayer;
  } else if (index == 0) {
    m_method = AcCmEntityColor::kByBlock;
  } else {
    m_method = AcCmEntityColor::kByACI;
  }
  m_index = index;
  return Acad::eOk;
}

Adesk::UInt16 AcCmColor::colorIndex() const {
  switch (m_method) {
  case AcCmEntityColor::kByLayer:
    return 256;
  case AcCmEntityColor::kByBlock:
    return 0;
  case AcCmEntityColor::kByACI:
    return m_index;
  case AcCmEntityColor::kByColor:
    break;
  default:
    return 7;
  }
  // For a true colour, picks the palette entry nearest by squared RGB distance over indexes
  // 1..255; index 0 is never chosen, and on a tie the strict < keeps the lowest index.
  int best = 1;
  long bestDistance = -1;
  for (int i = 1; i < 256; ++i) {
    Adesk::UInt8 p[3];
    arxsim::colorIndexToRGB(i, p);
    long d = 0;
    for (int k = 0; k < 3; ++k)
      d += (long(p[k]) - m_rgb[k]) * (long(p[k]) - m_rgb[k]);
    if (bestDistance < 0 || d < bestDistance) {
      bestDistance = d;
      best = i;
    }
  }
  return static_cast<Adesk::UInt16>(best);
}

// Compares only the field the shared method uses, so two by-layer colours are equal even when
// their stale RGB bytes or indexes differ.
bool AcCmColor::operator==(const AcCmColor& c) const {
  if (m_method != c.m_method) return false;
  if (m_method == AcCmEntityColor::kByColor) return std::memcmp(m_rgb, c.m_rgb, 3) == 0;
  if (m_method == AcCmEntityColor::kByACI) return m_index == c.m_index;
  return true;
}
