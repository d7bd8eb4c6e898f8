// ON_PointCloud: archive record (1.0, or 1.1 when normals or colours are present), box and
// transform of a point cloud.
#include "opennurbs_pointcloud.h"

#include "opennurbs_archive.h"

ON_OBJECT_IMPLEMENT(ON_PointCloud, ON_Geometry, "2488F347-F8FA-11d3-BFEC-0010830122F0");

void ON_PointCloud::Destroy() {
  m_P.Destroy();
  m_N.Destroy();
  m_C.Destroy();
  m_plane = ON_Plane();
  m_bbox.Destroy();
  m_flags = 0;
}

bool ON_PointCloud::IsValid(ON_TextLog*) const {
  for (int i = 0; i < m_P.Count(); ++i)
    if (!m_P[i].IsValid()) return false;
  return true;
}

bool ON_PointCloud::Write(ON_BinaryArchive& file) const {
  // The normals and colours came with chunk 1.1; without them the 2004 layout 1.0 is written.
  const bool bExtras = m_N.Count() > 0 || m_C.Count() > 0;
  ON_BoundingBox bbox;
  if (m_P.Count() > 0) bbox.Set(m_P);
  bool rc = file.Write3dmChunkVersion(1, bExtras ? 1 : 0) && file.WriteArray(m_P) &&
            file.WritePlane(m_plane) && file.WriteBoundingBox(bbox) && file.WriteInt(m_flags);
  if (rc && bExtras) rc = file.WriteArray(m_N) && file.WriteArray(m_C);
  return rc;
}

bool ON_PointCloud::Read(ON_BinaryArchive& file) {
  Destroy();
  int major = 0, minor = 0;
  if (!file.Read3dmChunkVersion(&major, &minor) || major != 1) return false;
  bool rc = file.ReadArray(m_P) && file.ReadPlane(m_plane) && file.ReadBoundingBox(m_bbox) &&
            file.ReadInt(&m_flags);
  if (rc && minor >= 1) rc = file.ReadArray(m_N) && file.ReadArray(m_C);
  // Later minor versions append fields this reader does not keep; the chunk end skips them.
  return rc;
}

ON::object_type ON_PointCloud::ObjectType() const {
  return ON::pointset_object;
}

bool ON_PointCloud::GetBBox(double* boxmin, double* boxmax, bool bGrowBox) const {
  if (!boxmin || !boxmax || m_P.Count() < 1) return false;
  for (int k = 0; k < m_P.Count(); ++k) {
    for (int i = 0; i < 3; ++i) {
      const double x = m_P[k][i];
      if (k == 0 && !bGrowBox) {
        boxmin[i] = boxmax[i] = x;
        continue;
      }
      if (x < boxmin[i]) boxmin[i] = x;
      if (x > boxmax[i]) boxmax[i] = x;
    }
  }
  return true;
}

bool ON_PointCloud::Transform(const ON_Xform& xform) {
  for (int i = 0; i < m_P.Count(); ++i)
    m_P[i].Transform(xform);
  for (int i = 0; i < m_N.Count(); ++i) {
    m_N[i].Transform(xform);
    m_N[i].Unitize();
  }
  m_plane.Transform(xform);
  m_bbox.Destroy();
  if (m_P.Count() > 0) m_bbox.Set(m_P);
  return true;
}
