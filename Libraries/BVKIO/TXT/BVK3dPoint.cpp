// The survey point record.
#include "StdAfx.h"

#include "BVK3dPoint.h"
#include "BVKIOGuard.h"

BVK3dPoint::BVK3dPoint() : m_point(0.0, 0.0, 0.0), m_number(0) {}

BVK3dPoint::BVK3dPoint(const ON_3dPoint& point, int number, const CString& description)
    : m_point(point), m_number(number) {
  SetDescription(description);
}

BVK3dPoint::BVK3dPoint(const BVK3dPoint& other) : m_point(other.m_point), m_number(other.m_number) {
  SetDescription(other.m_description);
}

BVK3dPoint::~BVK3dPoint() {}

void BVK3dPoint::operator=(const BVK3dPoint& other) {
  Set(other.m_point, other.m_number, other.m_description);
}

void BVK3dPoint::Set(const ON_3dPoint& point, int number, const CString& description) {
  m_point = point;
  m_number = number;
  SetDescription(description);
}

// A description whose copy runs out of memory stays empty; a reader that is making the point
// sees the failure and answers its own (BVKIOGuard.h).
void BVK3dPoint::SetDescription(const CString& description) {
  bvkio::Guard([&] { m_description = description; }, [&] { m_description.Empty(); });
}
