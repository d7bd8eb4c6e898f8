// The survey point record.
#include "StdAfx.h"

#include "BVK3dPoint.h"

BVK3dPoint::BVK3dPoint() : m_point(0.0, 0.0, 0.0), m_number(0) {}

BVK3dPoint::BVK3dPoint(const ON_3dPoint& point, int number, const CString& description)
    : m_point(point), m_number(number), m_description(description) {}

BVK3dPoint::BVK3dPoint(const BVK3dPoint& other)
    : m_point(other.m_point), m_number(other.m_number), m_description(other.m_description) {}

BVK3dPoint::~BVK3dPoint() {}

void BVK3dPoint::operator=(const BVK3dPoint& other) {
  Set(other.m_point, other.m_number, other.m_description);
}

void BVK3dPoint::Set(const ON_3dPoint& point, int number, const CString& description) {
  m_point = point;
  m_number = number;
  m_description = description;
}
