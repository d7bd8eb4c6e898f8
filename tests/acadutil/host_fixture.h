// A fresh drawing for each test of the drawing utilities, with the host's contract checks at
// the end: nothing left open or leaked, no breach, no selection set or iterator left behind,
// every scripted answer used.
#pragma once

#include <gtest/gtest.h>

#include <bvkui.h>

#include <string>

#include "arx/arx.h"
#include "arx/arxsim_host.h"

class HostTest : public ::testing::Test {
protected:
  void SetUp() override {
    bvkui::ResetAll();
    arxsim::clearBreaches();
    arxsim::clearFaults();
    arxsim::resetSysVars();
    db = new AcDbDatabase;
    s_pServices->setWorkingDatabase(db);
  }

  void TearDown() override {
    EXPECT_EQ(0, arxsim::checkOpenObjects());
    EXPECT_EQ(0, arxsim::checkLeaks());
    EXPECT_EQ(0u, arxsim::openSelectionSets());
    EXPECT_EQ(0, arxsim::liveIterators());
    for (const std::string& b : arxsim::breaches())
      ADD_FAILURE() << b;
    EXPECT_TRUE(bvkui::Script().Finish());
    for (const std::string& f : bvkui::Script().Failures())
      ADD_FAILURE() << f;
    arxsim::clearFaults();
    delete db;
  }

  // Appends the entity to model space and closes it; its id.
  AcDbObjectId add(AcDbEntity* entity) {
    AcDbBlockTable* table = nullptr;
    EXPECT_EQ(Acad::eOk, db->getSymbolTable(table, AcDb::kForRead));
    AcDbBlockTableRecord* model = nullptr;
    EXPECT_EQ(Acad::eOk, table->getAt(ACDB_MODEL_SPACE, model, AcDb::kForWrite));
    table->close();
    AcDbObjectId id;
    EXPECT_EQ(Acad::eOk, model->appendAcDbEntity(id, entity));
    model->close();
    entity->close();
    return id;
  }

  // The entity of the id open for read until the holder ends.
  template <class T> class Opened {
  public:
    explicit Opened(AcDbObjectId id) {
      EXPECT_EQ(Acad::eOk, acdbOpenObject(m_entity, id, AcDb::kForRead));
    }
    ~Opened() {
      if (m_entity) m_entity->close();
    }
    Opened(const Opened&) = delete;
    Opened& operator=(const Opened&) = delete;
    T* operator->() const { return m_entity; }
    T* get() const { return m_entity; }

  private:
    T* m_entity = nullptr;
  };

  // Gives the index-th vertex of a 3D polyline the type (as a spline fit does).
  void markVertex(AcDbObjectId polyline, int index, AcDb::Vertex3dType type) {
    AcDb3dPolyline* entity = nullptr;
    ASSERT_EQ(Acad::eOk, acdbOpenObject(entity, polyline, AcDb::kForRead));
    AcDbObjectIterator* it = entity->vertexIterator();
    for (int i = 0; !it->done(); it->step(), i++) {
      if (i != index) continue;
      AcDb3dPolylineVertex* vertex = nullptr;
      EXPECT_EQ(Acad::eOk, acdbOpenObject(vertex, it->objectId(), AcDb::kForWrite));
      EXPECT_EQ(Acad::eOk, vertex->arxsimSetVertexType(type));
      vertex->close();
    }
    delete it;
    entity->close();
  }

  static AcGeTol tolerance(double t = 1e-6) {
    AcGeTol tol;
    tol.setEqualPoint(t);
    return tol;
  }
  static double Pi() { return 3.14159265358979323846; }

  std::string transcript() const { return bvkui::Transcript().Utf8(); }

  AcDbDatabase* db = nullptr;
};
