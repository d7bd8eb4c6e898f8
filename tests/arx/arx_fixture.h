// A fresh host for every test: a default drawing as the working database, no breaches, no
// faults, no commands, default system variables, an empty script and transcript.
#pragma once

#include <gtest/gtest.h>

#include <bvkui.h>

#include "arx/AcDbEntities.h"
#include "arx/arxsim_host.h"

class ArxTest : public ::testing::Test {
public:
  void SetUp() override {
    bvkui::ResetAll();
    arxsim::clearBreaches();
    arxsim::clearFaults();
    arxsim::resetSysVars();
    arxsim::resetServices();
    db = new AcDbDatabase;
    s_pServices->setWorkingDatabase(db);
  }

  void TearDown() override {
    delete db;
    arxsim::clearFaults();
  }

  // Appends the entity to model space through the host's calls and closes everything.
  AcDbObjectId addToModelSpace(AcDbEntity* entity) {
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

  std::vector<std::string> takeBreaches() {
    std::vector<std::string> b = arxsim::breaches();
    arxsim::clearBreaches();
    return b;
  }

  AcDbDatabase* db = nullptr;
};
