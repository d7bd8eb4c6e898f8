// ON_Brep archive record, 3.x form: the curve, surface and element arrays, their version-2
// and version-3 element layouts, and the dispatch to the legacy 2.x reader.
#include "opennurbs_brep.h"
#include "opennurbs_brep_io.h"
#include "opennurbs_brep_rebuild.h"

#include <algorithm>

#include "opennurbs_archive.h"

namespace {

// Brep edges carry their own domain, and trims domain and direction, from this writer on.
constexpr unsigned int kProxyDomainWriterVersion = 200206180;
// Files from writers before this one hold unreliable solid flags.
constexpr unsigned int kSolidFlagWriterVersion = 20021002;
// Never reserve more than this many entries from a stored count; the arrays grow as data
// is actually read.
constexpr int kMaxReserve = 4096;

// Runs body inside one anonymous chunk; the chunk is always closed so that the enclosing
// record stays in step even when body fails.
template <class Body> bool ReadAnonymousChunk(ON_BinaryArchive& archive, Body&& body) {
  // BeginRead3dmChunk reports the chunk's type code and value; only the type code is checked.
  unsigned int tcode = 0;
  int value = 0;
  if (!archive.BeginRead3dmChunk(&tcode, &value)) return false;
  // A chunk of any other type does not run body, so the read fails while EndRead3dmChunk below
  // still closes the chunk.
  bool ok = tcode == TCODE_ANONYMOUS_CHUNK && body();
  if (!archive.EndRead3dmChunk()) ok = false;
  return ok;
}

template <class Body> bool WriteAnonymousChunk(ON_BinaryArchive& archive, Body&& body) {
  if (!archive.BeginWrite3dmChunk(TCODE_ANONYMOUS_CHUNK, 0)) return false;
  const bool ok = body();
  // EndWrite3dmChunk is evaluated before ok so the chunk is closed even after body failed; with
  // the operands swapped, a failing body would leave the chunk open and shift every later record.
  return archive.EndWrite3dmChunk() && ok;
}

bool ReadCount(ON_BinaryArchive& archive, int& count) {
  // Zero is a valid count meaning an empty array; a negative count fails the read.
  return archive.ReadInt(&count) && count >= 0;
}

bool ReadBool32(ON_BinaryArchive& archive, bool& b) {
  int i = 0;
  if (!archive.ReadInt(&i)) return false;
  // Any nonzero int reads as true, so a stored 2 gives true; the writers in this file store only 0
  // or 1.
  b = i != 0;
  return true;
}

// Curve and surface arrays: version 1.0, count, then per entry a 0/1 flag and, for 1, a class
// record. Entries of the wrong kind or of unknown classes stay null.
template <class Item, class Array> bool ReadGeometryArray(ON_BinaryArchive& archive, Array& items) {
  return ReadAnonymousChunk(archive, [&]() {
    int major = 0, minor = 0, count = 0;
    if (!archive.Read3dmChunkVersion(&major, &minor) || major != 1 || !ReadCount(archive, count))
      return false;
    // The stored count only bounds the reservation: a count of 1,000,000 reserves 4096 entries,
    // and Append grows the array as entries actually arrive.
    items.Reserve(std::min(count, kMaxReserve));
    for (int i = 0; i < count; i++) {
      int flag = 0;
      // Any flag other than 0 or 1 fails the whole array.
      if (!archive.ReadInt(&flag) || (flag != 0 && flag != 1)) return false;
      Item* item = nullptr;
      if (flag == 1) {
        ON_Object* object = nullptr;
        const int rc = archive.ReadObject(&object);
        if (rc == 0) {
          // The object is deleted here in case ReadObject created one before reporting failure.
          delete object;
          return false;
        }
        item = Item::Cast(object);
        // Cast yields null for an object of the wrong kind, such as a surface in a curve array; it
        // is deleted and a null entry takes its place.
        if (!item) delete object;
      }
      // Every entry is appended, null ones too, so position i in the array matches index i stored
      // in the element records (m_c2i, m_c3i, m_si).
      items.Append(item);
    }
    return true;
  });
}

template <class Array> bool WriteGeometryArray(ON_BinaryArchive& archive, const Array& items) {
  return WriteAnonymousChunk(archive, [&]() {
    bool ok = archive.Write3dmChunkVersion(1, 0) && archive.WriteInt(items.Count());
    for (int i = 0; i < items.Count() && ok; i++) {
      // A null entry is written as flag 0, so the reader keeps the same positions; the loop stops
      // at the first failed write.
      ok = archive.WriteInt(items[i] ? 1 : 0);
      if (ok && items[i]) ok = archive.WriteObject(*items[i]);
    }
    return ok;
  });
}

// Element arrays: version byte, count, then the elements back to back. read_one reads one
// element into the array's new last entry.
template <class Array, class ReadOne>
bool ReadElementArray(ON_BinaryArchive& archive, Array& items, int* minor_version,
                      ReadOne&& read_one) {
  // Unlike the geometry arrays, this does not open a chunk itself; ReadV3 wraps each call in
  // ReadAnonymousChunk.
  int major = 0, minor = 0, count = 0;
  if (!archive.Read3dmChunkVersion(&major, &minor) || major != 1 || !ReadCount(archive, count))
    return false;
  // The minor version is handed back because the face array's layout depends on it (1.1 adds
  // uuids).
  if (minor_version) *minor_version = minor;
  items.Reserve(std::min(count, kMaxReserve));
  for (int i = 0; i < count; i++)
    if (!read_one(items.AppendNew())) return false;
  return true;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Elements

bool ON_BrepArchiveIO::ReadVertex(ON_BinaryArchive& archive, ON_BrepVertex& v) {
  // Stored order is index, point, edge list, tolerance, and must match WriteVertex; the edge
  // indices are checked only later by IndicesAreValid in HookUp.
  return archive.ReadInt(&v.m_vertex_index) && archive.ReadPoint(v.point) &&
         archive.ReadArray(v.m_ei) && archive.ReadDouble(&v.m_tolerance);
}

bool ON_BrepArchiveIO::WriteVertex(ON_BinaryArchive& archive, const ON_BrepVertex& v) {
  return archive.WriteInt(v.m_vertex_index) && archive.WritePoint(v.point) &&
         archive.WriteArray(v.m_ei) && archive.WriteDouble(v.m_tolerance);
}

bool ON_BrepArchiveIO::ReadEdge(ON_BinaryArchive& archive, bool v3_form, ON_BrepEdge& e,
                                EdgeProxy& proxy) {
  // The reversal and sub-domain go into the EdgeProxy, not the edge, because the 3-D curves are
  // bound only in HookUp after every array is read.
  if (!archive.ReadInt(&e.m_edge_index) || !archive.ReadInt(&e.m_c3i) ||
      !ReadBool32(archive, proxy.reversed) || !archive.ReadInterval(proxy.proxy_domain) ||
      !archive.ReadInt(2, e.m_vi) || !archive.ReadArray(e.m_ti) ||
      !archive.ReadDouble(&e.m_tolerance))
    return false;
  // The version-2 form stores no separate edge domain, so the edge domain defaults to the curve
  // sub-domain, e.g. [0,2] stays [0,2]; the version-3 form then overwrites it.
  proxy.domain = proxy.proxy_domain;
  return !v3_form || archive.ReadInterval(proxy.domain);
}

bool ON_BrepArchiveIO::WriteEdge(ON_BinaryArchive& archive, bool v3_form, const ON_BrepEdge& e) {
  // Field order must match ReadEdge; the reversal is written as an int so ReadBool32 can read it.
  bool ok = archive.WriteInt(e.m_edge_index) && archive.WriteInt(e.m_c3i) &&
            archive.WriteInt(e.ProxyCurveIsReversed() ? 1 : 0) &&
            archive.WriteInterval(e.ProxyCurveDomain()) && archive.WriteInt(2, e.m_vi) &&
            archive.WriteArray(e.m_ti) && archive.WriteDouble(e.m_tolerance);
  // Only the version-3 form appends the edge's own domain, which ReadEdge reads into proxy.domain.
  if (ok && v3_form) ok = archive.WriteInterval(e.Domain());
  return ok;
}

bool ON_BrepArchiveIO::ReadTrim(ON_BinaryArchive& archive, bool v3_form, ON_BrepTrim& t,
                                EdgeProxy& proxy) {
  int type = 0, iso = 0;
  // Stored order is index, 2-D curve, sub-domain, edge, vertices, bRev3d, type, iso, loop, then
  // two tolerances; WriteTrim writes the same order.
  if (!archive.ReadInt(&t.m_trim_index) || !archive.ReadInt(&t.m_c2i) ||
      !archive.ReadInterval(proxy.proxy_domain) || !archive.ReadInt(&t.m_ei) ||
      !archive.ReadInt(2, t.m_vi) || !ReadBool32(archive, t.m_bRev3d) || !archive.ReadInt(&type) ||
      !archive.ReadInt(&iso) || !archive.ReadInt(&t.m_li) || !archive.ReadDouble(2, t.m_tolerance))
    return false;
  // Types and iso flags of later toolkits are read as "unknown" / "not iso".
  t.m_type = (type >= 0 && type < ON_BrepTrim::trim_type_count)
                 ? static_cast<ON_BrepTrim::TYPE>(type)
                 : ON_BrepTrim::unknown;
  // An iso value outside the enum, e.g. 99, becomes not_iso.
  t.m_iso = (iso >= 0 && iso < ON_Surface::iso_count) ? static_cast<ON_Surface::ISO>(iso)
                                                      : ON_Surface::not_iso;
  // The version-2 form stores neither a trim domain nor a reversal, so the trim uses the curve
  // sub-domain and runs with its curve.
  proxy.domain = proxy.proxy_domain;
  proxy.reversed = false;
  if (v3_form) {
    unsigned char flags[8] = {0};
    unsigned char reserved[24] = {0};
    if (!archive.ReadInterval(proxy.domain) || !archive.ReadChar(8, flags) ||
        !archive.ReadChar(24, reserved))
      return false;
    // Of the eight flag bytes only the first carries meaning (reversal); the 24 reserved bytes are
    // read just to keep the stream in step.
    proxy.reversed = flags[0] != 0;
  } else {
    // Two legacy points that no reader uses.
    double legacy_points[6];
    // The six doubles are read only so the legacy tolerances that follow are found at the right
    // place.
    if (!archive.ReadDouble(6, legacy_points)) return false;
  }
  // Both forms end with the two legacy tolerances.
  return archive.ReadDouble(&t.m__legacy_2d_tol) && archive.ReadDouble(&t.m__legacy_3d_tol);
}

bool ON_BrepArchiveIO::WriteTrim(ON_BinaryArchive& archive, bool v3_form, const ON_BrepTrim& t) {
  bool ok = archive.WriteInt(t.m_trim_index) && archive.WriteInt(t.m_c2i) &&
            archive.WriteInterval(t.ProxyCurveDomain()) && archive.WriteInt(t.m_ei) &&
            archive.WriteInt(2, t.m_vi) && archive.WriteInt(t.m_bRev3d ? 1 : 0) &&
            archive.WriteInt(static_cast<int>(t.m_type)) &&
            archive.WriteInt(static_cast<int>(t.m_iso)) && archive.WriteInt(t.m_li) &&
            archive.WriteDouble(2, t.m_tolerance);
  if (!ok) return false;
  if (v3_form) {
    // All flag bytes except the first are written as zero, and the reserved block is all zeros,
    // matching the 32 bytes ReadTrim reads.
    unsigned char flags[8] = {0};
    const unsigned char reserved[24] = {0};
    flags[0] = t.ProxyCurveIsReversed() ? 1 : 0;
    ok = archive.WriteInterval(t.Domain()) && archive.WriteChar(8, flags) &&
         archive.WriteChar(24, reserved);
  } else {
    // Zeros fill the six doubles so the record keeps the length ReadTrim expects in the version-2
    // form.
    const double legacy_points[6] = {0.0, 0.0, 0.0, 0.0, 0.0, 0.0};
    ok = archive.WriteDouble(6, legacy_points);
  }
  return ok && archive.WriteDouble(t.m__legacy_2d_tol) && archive.WriteDouble(t.m__legacy_3d_tol);
}

bool ON_BrepArchiveIO::ReadLoop(ON_BinaryArchive& archive, ON_BrepLoop& l) {
  int type = 0;
  if (!archive.ReadInt(&l.m_loop_index) || !archive.ReadArray(l.m_ti) || !archive.ReadInt(&type) ||
      !archive.ReadInt(&l.m_fi))
    return false;
  // A loop type outside 0 through 3, e.g. 7, becomes unknown.
  l.m_type = (type >= 0 && type < ON_BrepLoop::type_count) ? static_cast<ON_BrepLoop::TYPE>(type)
                                                           : ON_BrepLoop::unknown;
  return true;
}

bool ON_BrepArchiveIO::WriteLoop(ON_BinaryArchive& archive, const ON_BrepLoop& l) {
  return archive.WriteInt(l.m_loop_index) && archive.WriteArray(l.m_ti) &&
         archive.WriteInt(static_cast<int>(l.m_type)) && archive.WriteInt(l.m_fi);
}

bool ON_BrepArchiveIO::ReadFace(ON_BinaryArchive& archive, ON_BrepFace& f) {
  // Face uuids are not part of the face entry; they follow all faces in the face chunk when its
  // minor version is 1 or more.
  return archive.ReadInt(&f.m_face_index) && archive.ReadArray(f.m_li) &&
         archive.ReadInt(&f.m_si) && ReadBool32(archive, f.m_bRev) &&
         archive.ReadInt(&f.m_face_material_channel);
}

bool ON_BrepArchiveIO::WriteFace(ON_BinaryArchive& archive, const ON_BrepFace& f) {
  return archive.WriteInt(f.m_face_index) && archive.WriteArray(f.m_li) &&
         archive.WriteInt(f.m_si) && archive.WriteInt(f.m_bRev ? 1 : 0) &&
         archive.WriteInt(f.m_face_material_channel);
}

// ---------------------------------------------------------------------------------------------
// Hooking the proxies up after the arrays were read

bool ON_BrepArchiveIO::HookUpCurveProxy(ON_CurveProxy& proxy, const ON_Curve* curve,
                                        const EdgeProxy& stored) {
  if (!curve) return true; // nothing to refer to; IsValid reports such an element
  ON_Interval sub = stored.proxy_domain;
  const ON_Interval whole = curve->Domain();
  // The stored sub-domain may stick out of the curve by rounding; it is cut to the curve.
  sub.Set(std::max(sub.Min(), whole.Min()), std::min(sub.Max(), whole.Max()));
  // If clipping leaves an empty or inverted interval, e.g. stored [6,8] on a curve over [0,5]
  // giving [6,5], hooking up fails.
  if (!sub.IsIncreasing()) return false;
  proxy.SetProxyCurve(curve, sub);
  // Reversal is applied before SetDomain so that the stored domain, not the one left by Reverse,
  // is final.
  if (stored.reversed) proxy.Reverse();
  // A stored domain that is not increasing keeps the domain set by the calls above.
  if (stored.domain.IsIncreasing()) proxy.SetDomain(stored.domain[0], stored.domain[1]);
  return true;
}

bool ON_BrepArchiveIO::HookUp(ON_Brep& brep, const std::vector<EdgeProxy>& edges,
                              const std::vector<EdgeProxy>& trims) {
  // Checking the indices first keeps the m_C3, m_C2 and m_S lookups below inside their arrays;
  // edges and trims hold one entry per element because ReadV3 appends one per element read.
  if (!brep.IndicesAreValid()) return false;
  for (int i = 0; i < brep.m_E.Count(); i++) {
    ON_BrepEdge& e = brep.m_E[i];
    // The back pointer is set on every element, deleted ones included.
    e.m_brep = &brep;
    // Deleted edges and edges without a 3-D curve keep no proxy curve.
    if (e.m_edge_index == -1 || e.m_c3i == -1) continue;
    if (!HookUpCurveProxy(e, brep.m_C3[e.m_c3i], edges[i])) return false;
  }
  for (int i = 0; i < brep.m_T.Count(); i++) {
    ON_BrepTrim& t = brep.m_T[i];
    t.m_brep = &brep;
    if (t.m_trim_index == -1 || t.m_c2i == -1) continue;
    if (!HookUpCurveProxy(t, brep.m_C2[t.m_c2i], trims[i])) return false;
  }
  for (int i = 0; i < brep.m_L.Count(); i++)
    brep.m_L[i].m_brep = &brep;
  for (int i = 0; i < brep.m_F.Count(); i++) {
    ON_BrepFace& f = brep.m_F[i];
    f.m_brep = &brep;
    // Faces with m_si of -1 get no proxy surface.
    if (f.m_si >= 0) f.SetProxySurface(brep.m_S[f.m_si]);
  }
  return true;
}

// ---------------------------------------------------------------------------------------------
// Meshes: per face a flag and, for 1, a mesh class record. The toolkit keeps no meshes.

bool ON_BrepArchiveIO::SkipMeshes(ON_BinaryArchive& archive, int face_count) {
  // The meshes are read only to be skipped; nothing is kept in the brep.
  return ReadAnonymousChunk(archive,
                            [&]() { return ON_LegacySkipInlineMeshes(archive, face_count); });
}

bool ON_BrepArchiveIO::WriteNoMeshes(ON_BinaryArchive& archive, int face_count) {
  return WriteAnonymousChunk(archive, [&]() {
    bool ok = true;
    for (int i = 0; i < face_count && ok; i++)
      ok = archive.WriteChar(static_cast<unsigned char>(0));
    return ok;
  });
}

// ---------------------------------------------------------------------------------------------
// Brep 3.x

bool ON_BrepArchiveIO::ReadV3(ON_BinaryArchive& archive, int minor, ON_Brep& brep) {
  const int archive_version = archive.Archive3dmVersion();
  // Version numbers of current writers exceed the int range; they compare as unsigned.
  const unsigned int writer_version = static_cast<unsigned int>(archive.ArchiveOpenNURBSVersion());
  // Both conditions are needed: a version-3 archive from a writer older than
  // kProxyDomainWriterVersion still uses the version-2 element layout.
  const bool v3_form = archive_version >= 3 && writer_version >= kProxyDomainWriterVersion;

  // The curve and surface arrays come first so that HookUp, run last, can bind element indices to
  // them.
  if (!ReadGeometryArray<ON_Curve>(archive, brep.m_C2) ||
      !ReadGeometryArray<ON_Curve>(archive, brep.m_C3) ||
      !ReadGeometryArray<ON_Surface>(archive, brep.m_S))
    return false;

  bool ok = ReadAnonymousChunk(archive, [&]() {
    return ReadElementArray(archive, brep.m_V, nullptr,
                            [&](ON_BrepVertex& v) { return ReadVertex(archive, v); });
  });
  std::vector<EdgeProxy> edges, trims;
  ok = ok && ReadAnonymousChunk(archive, [&]() {
         return ReadElementArray(archive, brep.m_E, nullptr, [&](ON_BrepEdge& e) {
           // ReadElementArray has already reserved m_E before the first read_one call, so the
           // proxy vector is reserved to the same bound.
           if (edges.empty()) edges.reserve((size_t)brep.m_E.Capacity());
           // The proxy entry is appended before reading so edges[i] always pairs with m_E[i].
           edges.emplace_back();
           return ReadEdge(archive, v3_form, e, edges.back());
         });
       });
  ok = ok && ReadAnonymousChunk(archive, [&]() {
         return ReadElementArray(archive, brep.m_T, nullptr, [&](ON_BrepTrim& t) {
           if (trims.empty()) trims.reserve((size_t)brep.m_T.Capacity());
           trims.emplace_back();
           return ReadTrim(archive, v3_form, t, trims.back());
         });
       });
  ok = ok && ReadAnonymousChunk(archive, [&]() {
         return ReadElementArray(archive, brep.m_L, nullptr,
                                 [&](ON_BrepLoop& l) { return ReadLoop(archive, l); });
       });
  ok = ok && ReadAnonymousChunk(archive, [&]() {
         int face_minor = 0;
         if (!ReadElementArray(archive, brep.m_F, &face_minor,
                               [&](ON_BrepFace& f) { return ReadFace(archive, f); }))
           return false;
         // The uuids follow all faces and are present only when the face array's minor version is
         // 1 or more.
         for (int i = 0; i < brep.m_F.Count() && face_minor >= 1; i++)
           if (!archive.ReadUuid(brep.m_F[i].m_face_uuid)) return false;
         return true;
       });
  // A failed chunk stops the read before the bounding box, whose position would otherwise be
  // unknown.
  if (!ok) return false;

  if (!archive.ReadPoint(brep.m_bbox.m_min) || !archive.ReadPoint(brep.m_bbox.m_max)) return false;
  if (minor >= 1) {
    // Records of minor version 1 or more hold two mesh sets per face, each in its own chunk; both
    // are skipped.
    if (!SkipMeshes(archive, brep.m_F.Count()) || !SkipMeshes(archive, brep.m_F.Count()))
      return false;
  }
  if (minor >= 2) {
    if (!archive.ReadInt(&brep.m_is_solid)) return false;
    // Values outside 0 through 2 are reset to 0 (unknown).
    if (brep.m_is_solid < 0 || brep.m_is_solid >= 3) brep.m_is_solid = 0;
  }
  // This applies after reading, so even a stored flag from such a writer is dropped.
  if (writer_version < kSolidFlagWriterVersion) brep.m_is_solid = 0;
  // HookUp runs last because it needs the curve, surface and element arrays all in place.
  return HookUp(brep, edges, trims);
}

bool ON_BrepArchiveIO::WriteV3Record(ON_BinaryArchive& archive, const ON_Brep& brep) {
  // Record 3.2 is always written, so ReadV3 with minor 2 reads the meshes and solid flag; only the
  // element layout follows the archive version.
  const bool v3_form = archive.Archive3dmVersion() >= 3;
  bool ok = archive.Write3dmChunkVersion(3, 2) && WriteGeometryArray(archive, brep.m_C2) &&
            WriteGeometryArray(archive, brep.m_C3) && WriteGeometryArray(archive, brep.m_S);
  ok = ok && WriteAnonymousChunk(archive, [&]() {
         bool w = archive.Write3dmChunkVersion(1, 0) && archive.WriteInt(brep.m_V.Count());
         for (int i = 0; i < brep.m_V.Count() && w; i++)
           w = WriteVertex(archive, brep.m_V[i]);
         return w;
       });
  ok = ok && WriteAnonymousChunk(archive, [&]() {
         bool w = archive.Write3dmChunkVersion(1, 0) && archive.WriteInt(brep.m_E.Count());
         for (int i = 0; i < brep.m_E.Count() && w; i++)
           w = WriteEdge(archive, v3_form, brep.m_E[i]);
         return w;
       });
  ok = ok && WriteAnonymousChunk(archive, [&]() {
         bool w = archive.Write3dmChunkVersion(1, 0) && archive.WriteInt(brep.m_T.Count());
         for (int i = 0; i < brep.m_T.Count() && w; i++)
           w = WriteTrim(archive, v3_form, brep.m_T[i]);
         return w;
       });
  ok = ok && WriteAnonymousChunk(archive, [&]() {
         bool w = archive.Write3dmChunkVersion(1, 0) && archive.WriteInt(brep.m_L.Count());
         for (int i = 0; i < brep.m_L.Count() && w; i++)
           w = WriteLoop(archive, brep.m_L[i]);
         return w;
       });
  ok = ok && WriteAnonymousChunk(archive, [&]() {
         // Face array 1.1: the faces, then one uuid per face.
         bool w = archive.Write3dmChunkVersion(1, 1) && archive.WriteInt(brep.m_F.Count());
         for (int i = 0; i < brep.m_F.Count() && w; i++)
           w = WriteFace(archive, brep.m_F[i]);
         for (int i = 0; i < brep.m_F.Count() && w; i++)
           w = archive.WriteUuid(brep.m_F[i].m_face_uuid);
         return w;
       });
  ON_BoundingBox box = brep.m_bbox;
  // An invalid stored box is replaced by the computed one so the file gets a usable box.
  if (!box.IsValid()) box = brep.BoundingBox();
  ok = ok && archive.WritePoint(box.m_min) && archive.WritePoint(box.m_max) &&
       WriteNoMeshes(archive, brep.m_F.Count()) && WriteNoMeshes(archive, brep.m_F.Count()) &&
       archive.WriteInt(brep.m_is_solid);
  return ok;
}

// ---------------------------------------------------------------------------------------------

bool ON_Brep::Read(ON_BinaryArchive& archive) {
  // Destroy first, because the readers append to the arrays and would otherwise add to old
  // contents.
  Destroy();
  int major = 0, minor = 0;
  if (!archive.Read3dmChunkVersion(&major, &minor)) return false;
  bool ok = false;
  // Any major version other than 2 or 3 leaves ok false and fails the read.
  if (major == 3)
    ok = ON_BrepArchiveIO::ReadV3(archive, minor, *this);
  else if (major == 2)
    ok = ON_BrepArchiveIO::ReadLegacyV2(archive, minor, *this);
  // On failure the brep is emptied, so no partly read brep with unhooked proxies is left.
  if (!ok) Destroy();
  return ok;
}

bool ON_Brep::Write(ON_BinaryArchive& archive) const {
  if (archive.Archive3dmVersion() >= 3) return ON_BrepArchiveIO::WriteV3Record(archive, *this);
  // Version-2 readers know neither sub-domains nor reversed proxies nor non-NURBS geometry.
  if (ON_BrepArchiveIO::IsV2Ready(*this)) return ON_BrepArchiveIO::WriteV3Record(archive, *this);
  ON_Brep v2;
  // Otherwise a converted copy is written and the brep itself is left unchanged; if conversion
  // fails, nothing is written.
  if (!ON_BrepArchiveIO::MakeV2Copy(*this, v2)) return false;
  return ON_BrepArchiveIO::WriteV3Record(archive, v2);
}

bool ON_BrepArchiveIO::CurveDomainsIncrease(const ON_Brep& brep) {
  // Both the 2-D and 3-D curve arrays are checked; null entries are skipped, so an empty brep
  // gives true.
  for (const ON_CurveArray* curves : {&brep.m_C2, &brep.m_C3})
    for (int i = 0; i < curves->Count(); i++) {
      const ON_Curve* curve = (*curves)[i];
      // A curve over [1,1] is not increasing and makes the result false.
      if (curve && !curve->Domain().IsIncreasing()) return false;
    }
  return true;
}
