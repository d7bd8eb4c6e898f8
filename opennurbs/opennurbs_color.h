// ON_Color: a packed 32-bit colour, red in the low byte, then green, blue and alpha.
#pragma once

#include "opennurbs_defines.h"

// Every bit is set, so as a colour it reads as red, green, blue and alpha all 255.
#define ON_UNSET_COLOR 0xFFFFFFFFu

class ON_Color {
public:
  // The word is stored as packed; for example, 0x000000FF is pure red with alpha 0.
  ON_Color(unsigned int colorref = 0) : m_color(colorref) {}
  ON_Color(int red, int green, int blue) : m_color(0) { SetRGB(red, green, blue); }
  ON_Color(int red, int green, int blue, int alpha) : m_color(0) {
    SetRGBA(red, green, blue, alpha);
  }

  // The conversion yields the whole packed word, alpha included.
  operator unsigned int() const { return m_color; }
  // Masking keeps red, green and blue and drops the alpha byte.
  unsigned int WindowsRGB() const { return m_color & 0x00FFFFFFu; }

  int Red() const { return (int)(m_color & 0xFFu); }
  int Green() const { return (int)((m_color >> 8) & 0xFFu); }
  int Blue() const { return (int)((m_color >> 16) & 0xFFu); }
  int Alpha() const { return (int)((m_color >> 24) & 0xFFu); }
  double FractionRed() const { return Red() / 255.0; }
  double FractionGreen() const { return Green() / 255.0; }
  double FractionBlue() const { return Blue() / 255.0; }
  double FractionAlpha() const { return Alpha() / 255.0; }

  // Components are clamped to 0..255; alpha is kept by SetRGB.
  void SetRGB(int red, int green, int blue) {
    // For example, SetRGB(300, -5, 16) stores the bytes 255, 0 and 16, which gives low 24 bits of
    // 0x1000FF.
    m_color = (m_color & 0xFF000000u) | Byte(red) | (Byte(green) << 8) | (Byte(blue) << 16);
  }
  void SetRGBA(int red, int green, int blue, int alpha) {
    m_color = Byte(red) | (Byte(green) << 8) | (Byte(blue) << 16) | (Byte(alpha) << 24);
  }
  void SetAlpha(int alpha) { m_color = (m_color & 0x00FFFFFFu) | (Byte(alpha) << 24); }
  // Fractions are scaled by 255 and rounded half up, so 0.5 becomes 128. Results outside 0..255
  // are clamped by Byte.
  void SetFractionalRGB(double red, double green, double blue) {
    SetRGB((int)(red * 255.0 + 0.5), (int)(green * 255.0 + 0.5), (int)(blue * 255.0 + 0.5));
  }

private:
  // Clamping happens before the caller shifts, so no component can spill into the neighbouring
  // byte.
  static unsigned int Byte(int v) { return (unsigned int)(v < 0 ? 0 : (v > 255 ? 255 : v)); }
  unsigned int m_color;
};
