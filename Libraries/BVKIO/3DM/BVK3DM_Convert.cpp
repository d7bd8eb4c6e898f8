// The one-shot 3DM converters of BVK3DM: the meshes of a file (read into a model of their own),
// the points, lines and polylines of a file (read through the reading sequence), and files
// written from a geometry object, meshes, points, lines or polylines (through the writing
// sequence).
#include "StdAfx.h"

#include "BVK3DM.h"
#include "BVKGeo.h"
#include "BVKIOGuard.h"
#include "BVKIOStatics.h"

#include <cstdio>
#include <memory>

namespace {

const char* const kUnableToRead3dm = "Unable to read 3DM file";
const char* const kInvalid3dm = "3DM file is invalid";
const char* const kNoMesh = "3DM file does not contain a mesh";

// The writing sequence from start to end over the objects that `fill` writes. 0 when the
// target does not open (the write model then keeps what it held), when the write fails, and
// when memory runs out while the objects are written (nothing is written then).
template <class Fill> int WriteFile(const CString& path, int version, Fill fill) {
  if (!BVK3DM::WriteStart(path, nullptr)) return 0;
  if (!bvkio::Guard(
          [&] {
            fill();
            return 1;
          },
          [] { return 0; })) {
    AbandonWriteSequence();
    return 0;
  }
  return BVK3DM::WriteEnd(version);
}

int WriterFailed() noexcept {
  AbandonWriteSequence();
  return 0;
}

// A reader of the read model's objects that fails gives back what it appended.
template <class Array> int ReaderFailed(Array& array, int count, CString& error) noexcept {
  bvkio::KeepFirst(array, count);
  return bvkio::Failed(0, error, "Unable to read file");
}

// The read model's objects of one class name through its per-class getter, in table order;
// one local object and one set of attributes serve every index.
template <class T, class Getter, class Add>
void ForEachOfClass(int count, const char* className, Getter getter, Add add, CString& error) {
  T object;
  ON_3dmObjectAttributes attributes;
  for (int i = 0; i < count; i++) {
    if (BVK3DM::ReadGetObjectClassName(i).Compare(CString(className)) != 0) continue;
    if (getter(i, object, attributes, error)) add(object);
  }
}

} // namespace

// ----- Meshes ----------------------------------------------------------------------------------

namespace {

int MeshesOfFile(const CString& path, ON_ClassArray<ON_Mesh>& meshes, CString& error) {
  std::unique_ptr<FILE, int (*)(FILE*)> file(path.IsEmpty() ? nullptr : _tfopen(path, _T("rb")),
                                             &std::fclose);
  if (!file) {
    error = kUnableToRead3dm;
    return 0;
  }
  ONX_Model model;
  bool read = false;
  {
    ON_BinaryFile archive(ON::read3dm, file.get());
    read = model.Read(archive, nullptr);
  }
  file.reset();
  // A read that failed part-way is no file to convert: its meshes may be cut short.
  if (!read) {
    error = kUnableToRead3dm;
    return 0;
  }
  if (model.Audit(false, nullptr, nullptr, nullptr) < 0) {
    error = kInvalid3dm;
    return 0;
  }
  int found = 0;
  for (int i = 0; i < model.m_object_table.Count(); i++) {
    const ON_Mesh* mesh = ON_Mesh::Cast(model.m_object_table[i].m_object);
    if (!mesh) continue;
    meshes.Append(*mesh);
    found++;
  }
  model.Destroy();
  if (found == 0) {
    error = kNoMesh;
    return 0;
  }
  return 1;
}

} // namespace

// Out of memory the meshes appended so far go again: the caller's array holds what it held.
int BVK3DM::_3DMToMesh(CString path, ON_ClassArray<ON_Mesh>& meshes, CString& error) {
  const int count = meshes.Count();
  return bvkio::Guard([&] { return MeshesOfFile(path, meshes, error); },
                      [&] {
                        bvkio::KeepFirst(meshes, count);
                        return bvkio::Failed(0, error, kUnableToRead3dm);
                      });
}

int BVK3DM::_3DMToMesh(CString path, ON_Mesh& mesh, CString& error) {
  return bvkio::Guard(
      [&] {
        ON_ClassArray<ON_Mesh> meshes;
        if (!_3DMToMesh(path, meshes, error)) return 0;
        if (meshes.Count() == 1) {
          mesh = meshes[0];
          return 1;
        }
        for (int i = 0; i < meshes.Count(); i++)
          mesh.Append(meshes[i]);
        return 1;
      },
      [&] { return bvkio::Failed(0, error, kUnableToRead3dm); });
}

int BVK3DM::MeshTo3DM(const ON_Mesh& mesh, CString path, int version, CString& error) {
  return GeometryTo3DM(&mesh, path, version, error);
}

int BVK3DM::MeshTo3DM(const ON_ClassArray<ON_Mesh>& meshes, CString path, int combine, int version,
                      CString& error) {
  if (meshes.Count() == 1) return GeometryTo3DM(&meshes[0], path, version, error);
  return bvkio::Guard(
      [&] {
        if (combine) {
          ON_Mesh joined;
          BVKMesh::Combine(meshes, joined);
          return GeometryTo3DM(&joined, path, version, error);
        }
        return WriteFile(path, version, [&] {
          for (int i = 0; i < meshes.Count(); i++)
            WriteObject(&meshes[i], nullptr);
        });
      },
      WriterFailed);
}

int BVK3DM::GeometryTo3DM(const ON_Geometry* geometry, CString path, int version, CString& error) {
  (void)error;             // the writers put no message into it
  if (!geometry) return 0; // refused before anything is opened
  return WriteFile(path, version, [&] { WriteObject(geometry, nullptr); });
}

// ----- Points ----------------------------------------------------------------------------------

int BVK3DM::ReadPointsFrom3DMFile(CString path, int pointsOnly, ON_3dPointArray& points,
                                  CString& error) {
  const int before = points.Count();
  return bvkio::Guard(
      [&] {
        ON_3dmProperties properties;
        int count = 0;
        if (!ReadStart(path, properties, count, error)) return 0;
        for (int i = 0; i < count; i++) {
          const CString name = ReadGetObjectClassName(i);
          ON_3dmObjectAttributes attributes;
          if (name.Compare(CString("ON_Point")) == 0) {
            ON_Point point;
            if (ReadGetPoint(i, point, attributes, error)) points.Append(point.point);
          } else if (!pointsOnly && name.Compare(CString("ON_PointCloud")) == 0) {
            ON_PointCloud cloud;
            if (ReadGetPointCloud(i, cloud, attributes, error))
              points.Append(cloud.m_P.Count(), cloud.m_P.Array());
          }
        }
        return 1;
      },
      [&] { return ReaderFailed(points, before, error); });
}

int BVK3DM::WritePointsTo3DMFile(CString path, int version, const ON_3dPointArray& points,
                                 int cloud, CString& error) {
  (void)error;
  return WriteFile(path, version, [&] {
    if (cloud == 1) {
      ON_PointCloud pointCloud;
      pointCloud.m_P = points;
      WriteObject(&pointCloud, nullptr);
      return;
    }
    for (int i = 0; i < points.Count(); i++) {
      const ON_Point point(points[i]);
      WriteObject(&point, nullptr);
    }
  });
}

// ----- Lines -----------------------------------------------------------------------------------

int BVK3DM::ReadLinesFrom3DMFile(CString path, ON_ClassArray<ON_Line>& lines, CString& error) {
  const int before = lines.Count();
  return bvkio::Guard(
      [&] {
        ON_3dmProperties properties;
        int count = 0;
        if (!ReadStart(path, properties, count, error)) return 0;
        ForEachOfClass<ON_LineCurve>(
            count, "ON_LineCurve",
            [](int i, ON_LineCurve& curve, ON_3dmObjectAttributes& attributes, CString& message) {
              return ReadGetLineCurve(i, curve, attributes, message);
            },
            [&](const ON_LineCurve& curve) { lines.Append(curve.m_line); }, error);
        return 1;
      },
      [&] { return ReaderFailed(lines, before, error); });
}

int BVK3DM::WriteLinesTo3DMFile(CString path, int version, const ON_ClassArray<ON_Line>& lines,
                                CString& error) {
  (void)error;
  return WriteFile(path, version, [&] {
    for (int i = 0; i < lines.Count(); i++) {
      ON_LineCurve curve;
      curve.m_line = lines[i];
      WriteObject(&curve, nullptr);
    }
  });
}

// ----- Polylines -------------------------------------------------------------------------------

int BVK3DM::ReadPolylinesFrom3DMFile(CString path, ON_ClassArray<ON_Polyline>& polylines,
                                     CString& error) {
  const int before = polylines.Count();
  return bvkio::Guard(
      [&] {
        ON_3dmProperties properties;
        int count = 0;
        if (!ReadStart(path, properties, count, error)) return 0;
        ON_PolylineCurve polylineCurve;
        ON_NurbsCurve nurbsCurve;
        ON_Polyline controlPolygon; // one polyline serves every degree-1 curve
        ON_3dmObjectAttributes attributes;
        for (int i = 0; i < count; i++) {
          const CString name = ReadGetObjectClassName(i);
          if (name.Compare(CString("ON_PolylineCurve")) == 0) {
            if (ReadGetPolylineCurve(i, polylineCurve, attributes, error))
              polylines.Append(polylineCurve.m_pline);
          } else if (name.Compare(CString("ON_NurbsCurve")) == 0) {
            if (ReadGetNurbsCurve(i, nurbsCurve, attributes, error) && nurbsCurve.Degree() == 1) {
              BVKNurbsCurve::CreatePolylineFromControlPoints(nurbsCurve, controlPolygon);
              polylines.Append(controlPolygon);
            }
          }
        }
        return 1;
      },
      [&] { return ReaderFailed(polylines, before, error); });
}

int BVK3DM::WritePolylinesTo3DMFile(CString path, int version,
                                    const ON_ClassArray<ON_Polyline>& polylines, CString& error) {
  (void)error;
  return WriteFile(path, version, [&] {
    for (int i = 0; i < polylines.Count(); i++) {
      // Parameters 0..n-1: a polyline curve without them has no domain and is invalid.
      const ON_PolylineCurve curve(polylines[i]);
      WriteObject(&curve, nullptr);
    }
  });
}
