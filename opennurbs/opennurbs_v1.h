// Internal to the toolkit: reading archives of version 1 (Rhino 1.x files). The model reader
// walks the top-level chunks in passes; the geometry and brep readers turn the legacy records
// into the toolkit's classes. Everything here works through ON_BinaryArchive's public calls.
#pragma once

#include "opennurbs_archive.h"
#include "opennurbs_string.h"

class ON_Brep;
class ON_Curve;
class ON_Geometry;
class ON_Mesh;
class ON_NurbsCurve;
class ON_NurbsSurface;
class ON_Object;
class ONX_Model;

// Reads a version-1 archive whose start section has been read into the model (the archive
// version is 1). The passes begin again at the first chunk after the signature. False when
// the file is damaged or cut short; what was read before stays in the model.
bool ON_ReadVersion1Model(ON_BinaryArchive& archive, ONX_Model& model);

// Opens the next chunk inside the current one whose typecode is tcode, skipping the chunks
// before it. False (nothing left open) when the enclosing chunk ends first.
bool ON_V1_BeginFindChunk(ON_BinaryArchive& archive, unsigned int tcode, int* value = nullptr);

// The version-1 readers close their chunks with the archive's guard.
using ON_V1_ChunkGuard = ON_ReadChunkGuard;

// 8-bit text of the given length (i32 count first when read with ON_V1_ReadCountedText),
// cut at its first NUL and widened byte by byte.
bool ON_V1_ReadText(ON_BinaryArchive& archive, int length, ON_wString& text);
bool ON_V1_ReadCountedText(ON_BinaryArchive& archive, ON_wString& text);

// Legacy geometry. Each reads the body of the chunk the caller has opened.
ON_Curve* ON_V1_ReadCurveStuff(ON_BinaryArchive& archive);          // in LEGACY_CRVSTUFF
ON_NurbsSurface* ON_V1_ReadSurfaceStuff(ON_BinaryArchive& archive); // in LEGACY_SRFSTUFF
ON_Mesh* ON_V1_ReadMeshGeometry(ON_BinaryArchive& archive);         // in COMPRESSED_MESH_GEOMETRY
// Finds LEGACY_CRV, then LEGACY_CRVSTUFF inside it, and reads the curve.
ON_Curve* ON_V1_FindAndReadCurve(ON_BinaryArchive& archive);

// RhinoIO toolkit objects: the body of a TCODE_RHINOIO_OBJECT_DATA chunk.
ON_NurbsCurve* ON_V1_ReadRhinoIOCurveData(ON_BinaryArchive& archive);
ON_NurbsSurface* ON_V1_ReadRhinoIOSurfaceData(ON_BinaryArchive& archive);
ON_Brep* ON_V1_ReadRhinoIOBrepData(ON_BinaryArchive& archive);

// Trimmed surface (body of LEGACY_FACSTUFF) and polysurface (body of LEGACY_SHLSTUFF) as a
// brep; null when the record cannot be read.
ON_Brep* ON_V1_ReadFaceStuff(ON_BinaryArchive& archive);
ON_Brep* ON_V1_ReadShellStuff(ON_BinaryArchive& archive);

// Annotation records (text block, leader, linear, angular, radial dimension): the body of
// the top-level chunk up to its attributes. *object is null when the record gives no object;
// *read_attributes says whether the attributes that follow are to be read. False: the record
// cannot be read.
bool ON_V1_ReadAnnotationRecord(ON_BinaryArchive& archive, unsigned int tcode, ON_Object** object,
                                bool* read_attributes);
