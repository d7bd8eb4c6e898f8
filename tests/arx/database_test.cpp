// The drawing database: default content, symbol-table look-ups, the open/close contract and
// its breaches, block records filled before they join the table, forced failures.
#include <functional>

#include "arx_fixture.h"

namespace {

TEST_F(ArxTest, DefaultDrawingHoldsLayerZeroStandardStyleAndBothSpaces) {
  std::string dump = arxsim::dumpDatabase(db);
  // Layer "0" must exist with colour index 7 and none of the frozen, locked or off flags set, and
  // it is the first record written under the "[layers]" heading.
  EXPECT_NE(dump.find("[layers]\nname=\"0\" color=aci:7 frozen=false locked=false off=false\n"),
            std::string::npos)
      << dump;
  // The default dimension style "Standard" carries an arrow size of 0.18, printed with six
  // decimals as the dump prints every double.
  EXPECT_NE(dump.find("name=\"Standard\" dimasz=0.180000"), std::string::npos) << dump;
  // Both layout blocks exist, model space written just before paper space, and each holds no
  // entities yet.
  EXPECT_NE(dump.find("[block *Model_Space]\n[block *Paper_Space]\n"), std::string::npos) << dump;
  // Building the default drawing must leave nothing open and break no contract.
  EXPECT_TRUE(arxsim::breaches().empty());
}

TEST_F(ArxTest, DumpStaysValidUtf8ForNamesWithLoneSurrogates) {
  AcDbLayerTable* table = nullptr;
  ASSERT_EQ(Acad::eOk, db->getSymbolTable(table, AcDb::kForWrite));
  auto* record = new AcDbLayerTableRecord;
  // A damaged file's UTF-16 name can carry a lone high surrogate; the toolkit keeps it.
  ASSERT_EQ(Acad::eOk, record->setName(L"A\xD800"
                                       L"B\x00E9"));
  AcDbObjectId id;
  // The record stays open for write after add, so it is closed here, before the table that now
  // holds it.
  ASSERT_EQ(Acad::eOk, table->add(id, record));
  record->close();
  table->close();
  std::string dump = arxsim::dumpDatabase(db);
  // The lone surrogate comes out as the three UTF-8 bytes of U+FFFD, while é keeps its normal
  // two-byte form, so the name in the dump still decodes as UTF-8.
  EXPECT_NE(dump.find("name=\"A\xEF\xBF\xBD"
                      "B\xC3\xA9\""),
            std::string::npos)
      << dump;
}

TEST_F(ArxTest, LookUpsIgnoreCaseAndSkipErasedRecordsUnlessAsked) {
  AcDbLayerTable* table = nullptr;
  ASSERT_EQ(Acad::eOk, db->getSymbolTable(table, AcDb::kForWrite));
  auto* record = new AcDbLayerTableRecord;
  ASSERT_EQ(Acad::eOk, record->setName(L"Walls"));
  AcDbObjectId id;
  // The record added here is still open for write, which is what lets the erase further down go
  // through without reopening it.
  ASSERT_EQ(Acad::eOk, table->add(id, record));
  AcDbObjectId found;
  // The name was set as "Walls", so this look-up only succeeds because names are compared without
  // regard to case.
  EXPECT_EQ(Acad::eOk, table->getAt(L"WALLS", found));
  EXPECT_EQ(id, found);
  EXPECT_TRUE(table->has(L"walls"));
  ASSERT_EQ(Acad::eOk, record->erase());
  record->close();
  // An erased record counts as absent for both getAt and has by name.
  EXPECT_EQ(Acad::eKeyNotFound, table->getAt(L"Walls", found));
  EXPECT_FALSE(table->has(L"Walls"));
  // With the third argument true, erased records take part in the look-up again and the old id is
  // found.
  EXPECT_EQ(Acad::eOk, table->getAt(L"Walls", found, true));
  table->close();
  EXPECT_TRUE(arxsim::breaches().empty());
}

// The look-up by name follows a record's renames, and among records of one name (an erased one
// and its successor) answers the first in the table's order.
TEST_F(ArxTest, LookUpsFollowRenamesAndAnswerTheFirstRecordOfAName) {
  AcDbLayerTable* table = nullptr;
  ASSERT_EQ(Acad::eOk, db->getSymbolTable(table, AcDb::kForWrite));
  // EXPECT rather than ASSERT is used in this lambda because ASSERT_* returns void from the
  // enclosing function, and this lambda returns the record, which the caller keeps open for the
  // erase and close calls below.
  auto add = [&](const wchar_t* name) {
    auto* record = new AcDbLayerTableRecord;
    EXPECT_EQ(Acad::eOk, record->setName(name));
    AcDbObjectId id;
    EXPECT_EQ(Acad::eOk, table->add(id, record));
    return record;
  };
  AcDbLayerTableRecord* walls = add(L"Walls");
  AcDbLayerTableRecord* doors = add(L"Doors");
  AcDbObjectId found;
  // "DOORS" matches the other record "Doors" without regard to case, so the rename is refused and
  // "walls" still finds the record under its old name.
  EXPECT_EQ(Acad::eDuplicateRecordName, walls->setName(L"DOORS"));
  EXPECT_EQ(Acad::eOk, table->getAt(L"walls", found));
  EXPECT_EQ(walls->objectId(), found);
  ASSERT_EQ(Acad::eOk, walls->setName(L"Windows"));
  EXPECT_EQ(Acad::eKeyNotFound, table->getAt(L"Walls", found));
  EXPECT_EQ(Acad::eOk, table->getAt(L"WINDOWS", found));
  EXPECT_EQ(walls->objectId(), found);
  // The duplicate check leaves out the record being renamed, so changing only the case of its own
  // name is accepted.
  ASSERT_EQ(Acad::eOk, walls->setName(L"windows")) << "its own name in other letters";
  EXPECT_EQ(Acad::eOk, table->getAt(L"Windows", found));
  EXPECT_EQ(walls->objectId(), found);

  ASSERT_EQ(Acad::eOk, doors->erase());
  // Adding "DOORS" succeeds although "Doors" still sits in the table, because an erased record
  // does not count as a duplicate.
  AcDbLayerTableRecord* doors2 = add(L"DOORS");
  EXPECT_EQ(Acad::eOk, table->getAt(L"doors", found));
  EXPECT_EQ(doors2->objectId(), found);
  // Once erased records are allowed, both records match; the older one, added first, is returned.
  EXPECT_EQ(Acad::eOk, table->getAt(L"doors", found, true));
  EXPECT_EQ(doors->objectId(), found) << "the erased record comes first in the table";
  ASSERT_EQ(Acad::eOk, doors2->erase());
  // erase(false) unerases the first record while its successor is now erased, so the plain look-up
  // turns back to the original.
  ASSERT_EQ(Acad::eOk, doors->erase(false));
  EXPECT_EQ(Acad::eOk, table->getAt(L"Doors", found));
  EXPECT_EQ(doors->objectId(), found);
  EXPECT_TRUE(table->has(doors->objectId()));
  EXPECT_FALSE(table->has(doors2->objectId())) << "erased";
  // has(id) only answers true for ids in this very table; the default dimension style id is
  // refused.
  EXPECT_FALSE(table->has(db->dimstyle())) << "a record of another table";
  EXPECT_FALSE(table->has(AcDbObjectId::kNull));
  // The three records are closed before the table that holds them.
  for (AcDbObject* o : {static_cast<AcDbObject*>(walls), static_cast<AcDbObject*>(doors),
                        static_cast<AcDbObject*>(doors2), static_cast<AcDbObject*>(table)})
    o->close();
  EXPECT_TRUE(arxsim::breaches().empty());
}

// A record deleted while it lives in the table (a breach) is gone from the look-ups too.
TEST_F(ArxTest, ARecordDeletedFromTheTableLeavesItsLookUps) {
  AcDbBlockTable* table = nullptr;
  ASSERT_EQ(Acad::eOk, db->getSymbolTable(table, AcDb::kForWrite));
  auto* record = new AcDbBlockTableRecord;
  ASSERT_EQ(Acad::eOk, record->setName(L"Chair"));
  // This add overload takes no id argument; the record is left open, so the delete that follows is
  // a delete of a database-resident object.
  ASSERT_EQ(Acad::eOk, table->add(record));
  delete record;
  // The delete yields exactly one breach, and takeBreaches removes it, so the final empty check
  // covers only the steps after it.
  ASSERT_EQ(1u, takeBreaches().size());
  AcDbObjectId found;
  EXPECT_EQ(Acad::eKeyNotFound, table->getAt(L"chair", found));
  EXPECT_FALSE(table->has(L"Chair"));
  // The name freed by the deleted record can be used again, written in other letters.
  auto* again = new AcDbBlockTableRecord;
  ASSERT_EQ(Acad::eOk, again->setName(L"CHAIR"));
  EXPECT_EQ(Acad::eOk, table->add(again));
  again->close();
  EXPECT_EQ(Acad::eOk, table->getAt(L"Chair", found));
  EXPECT_EQ(again->objectId(), found);
  table->close();
  EXPECT_TRUE(arxsim::breaches().empty());
}

TEST_F(ArxTest, TableRefusesDuplicateAndInvalidNamesAndTheCallerDeletesTheRecord) {
  struct Case {
    const char* what;
    const wchar_t* name;
    Acad::ErrorStatus expected;
  } cases[] = {
      {"same name other case", L"STANDARD", Acad::eDuplicateRecordName},
      {"empty name", L"", Acad::eInvalidSymbolTableName},
      {"name with a colon", L"a:b", Acad::eInvalidSymbolTableName},
      {"name with an asterisk", L"*X", Acad::eInvalidSymbolTableName},
      {"new name", L"Arch", Acad::eOk},
  };
  AcDbDimStyleTable* table = nullptr;
  ASSERT_EQ(Acad::eOk, db->getSymbolTable(table, AcDb::kForWrite));
  for (const Case& c : cases) {
    auto* record = new AcDbDimStyleTableRecord;
    // The empty case leaves the record unnamed instead of calling setName, so the refusal it
    // expects comes from add.
    if (c.name[0]) record->setName(c.name);
    // "STANDARD" collides with the default "Standard" style without regard to case; the colon, the
    // leading asterisk and the empty name are all refused as invalid.
    EXPECT_EQ(c.expected, table->add(record)) << c.what;
    if (c.expected == Acad::eOk) {
      record->close();
    } else {
      // A refused record is not taken by the table, so the caller still owns it and must delete
      // it; the leak check below shows that no copy stays behind.
      delete record;
    }
  }
  table->close();
  EXPECT_TRUE(arxsim::breaches().empty());
  EXPECT_EQ(0, arxsim::checkLeaks());
}

TEST_F(ArxTest, OpenModesFollowTheReadersAndWriterRules) {
  AcDbObjectId id = addToModelSpace(new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(1, 0, 0)));
  AcDbEntity* reader1 = nullptr;
  AcDbEntity* reader2 = nullptr;
  AcDbEntity* writer = nullptr;
  // Any number of read openings can coexist.
  ASSERT_EQ(Acad::eOk, acdbOpenAcDbEntity(reader1, id, AcDb::kForRead));
  ASSERT_EQ(Acad::eOk, acdbOpenAcDbEntity(reader2, id, AcDb::kForRead));
  // A write opening is refused while a reader holds the object, and the out pointer is set to
  // null.
  EXPECT_EQ(Acad::eWasOpenForRead, acdbOpenAcDbEntity(writer, id, AcDb::kForWrite));
  EXPECT_EQ(nullptr, writer);
  reader1->close();
  reader2->close();
  ASSERT_EQ(Acad::eOk, acdbOpenAcDbEntity(writer, id, AcDb::kForWrite));
  // While the writer holds the object, even a read opening is refused.
  EXPECT_EQ(Acad::eWasOpenForWrite, acdbOpenAcDbEntity(reader1, id, AcDb::kForRead));
  writer->close();
  EXPECT_TRUE(arxsim::breaches().empty());
}

TEST_F(ArxTest, TypedOpenRefusesAnotherClassAndLeavesTheObjectClosed) {
  AcDbObjectId id = addToModelSpace(new AcDbLine);
  AcDbCircle* circle = nullptr;
  // Opening a line as a circle is refused, the out pointer is nulled, and no opening is left
  // behind.
  EXPECT_EQ(Acad::eNotThatKindOfClass, acdbOpenObject(circle, id, AcDb::kForRead));
  EXPECT_EQ(nullptr, circle);
  AcDbCurve* curve = nullptr;
  // A base class of the object's real class is accepted, since a line is a curve.
  ASSERT_EQ(Acad::eOk, acdbOpenObject(curve, id, AcDb::kForRead));
  curve->close();
  EXPECT_EQ(Acad::eNotAnEntity, [&] {
    AcDbEntity* e = nullptr;
    // Layer zero is a table record, not an entity, so the entity-only open refuses it.
    return acdbOpenAcDbEntity(e, db->layerZero(), AcDb::kForRead);
  }());
  // None of the refused opens left an object open.
  EXPECT_EQ(0, arxsim::checkOpenObjects());
  EXPECT_TRUE(arxsim::breaches().empty());
}

TEST_F(ArxTest, ContractBreachesAreRecorded) {
  struct Case {
    const char* what;
    std::function<void(ArxTest&)> act;
    const char* breach;
  } cases[] = {
      {"object opened and never closed",
       [](ArxTest& t) {
         AcDbLayerTable* table = nullptr;
         // The table opened here is never closed, so the open-object check that follows records it
         // as a breach.
         t.db->getSymbolTable(table, AcDb::kForRead);
         arxsim::checkOpenObjects();
       },
       "object left open: AcDbLayerTable"},
      {"entity made and never appended, closed or deleted",
       [](ArxTest&) {
         auto* leaked = new AcDbPoint;
         // The leak check records the unappended point; deleting it afterwards breaks no rule,
         // since the case expects exactly one breach.
         arxsim::checkLeaks();
         delete leaked;
       },
       "object leaked: AcDbPoint"},
      {"close of a closed object",
       [](ArxTest& t) {
         AcDbObjectId id = t.addToModelSpace(new AcDbPoint);
         // peek hands back the object without opening it, so this close finds an object that is
         // not open.
         static_cast<AcDbObject*>(arxsim::peek(id))->close();
       },
       "close of an object that is not open: AcDbPoint"},
      {"delete of a database-resident object",
       [](ArxTest& t) {
         AcDbObjectId id = t.addToModelSpace(new AcDbPoint);
         AcDbEntity* e = nullptr;
         acdbOpenAcDbEntity(e, id, AcDb::kForWrite);
         // The object is still database-resident and open for write when it is deleted.
         delete e;
       },
       "delete of a database-resident object: AcDbPoint"},
      {"change through a read-opened object",
       [](ArxTest& t) {
         AcDbObjectId id = t.addToModelSpace(new AcDbPoint);
         AcDbPoint* p = nullptr;
         acdbOpenObject(p, id, AcDb::kForRead);
         // The setter refuses the change with eNotOpenForWrite and also records a breach; the
         // close that follows is allowed.
         EXPECT_EQ(Acad::eNotOpenForWrite, p->setPosition(AcGePoint3d(1, 2, 3)));
         p->close();
       },
       "change of an object that is not open for write: AcDbPoint"},
  };
  for (const Case& c : cases) {
    c.act(*this);
    std::vector<std::string> got = takeBreaches();
    // Each case must yield exactly one breach, and find returning 0 means the expected text is at
    // its start.
    ASSERT_EQ(1u, got.size()) << c.what;
    EXPECT_EQ(0u, got[0].find(c.breach)) << c.what << ": " << got[0];
    // Tidy up what the case left, so that it does not show in the next one.
    for (int i = 0; i < 3; ++i) {
      AcDbLayerTable* table = static_cast<AcDbLayerTable*>(arxsim::peek(db->layerTableId()));
      // Only a table open for read alone is closed here, so a write opening is never touched.
      if (table->isReadEnabled() && !table->isWriteEnabled()) table->close();
    }
  }
}

TEST_F(ArxTest, ClosingANewObjectThatNothingOwnsDeletesIt) {
  long before = arxsim::liveHeapObjects();
  auto* line = new AcDbLine;
  // liveHeapObjects counts objects on the heap, so creating the line raises it by exactly one.
  EXPECT_EQ(before + 1, arxsim::liveHeapObjects());
  // The line was never added to a database and has no owner, so close deletes it and the count
  // falls back.
  EXPECT_EQ(Acad::eOk, line->close());
  EXPECT_EQ(before, arxsim::liveHeapObjects());
  EXPECT_EQ(0, arxsim::checkLeaks());
  EXPECT_TRUE(arxsim::breaches().empty());
}

TEST_F(ArxTest, BlockRecordFilledBeforeItJoinsTheTable) {
  auto* record = new AcDbBlockTableRecord;
  ASSERT_EQ(Acad::eOk, record->setName(L"Chair"));
  auto* line = new AcDbLine(AcGePoint3d(0, 0, 0), AcGePoint3d(2, 0, 0));
  AcDbObjectId lineId;
  // A record that is not yet in the table can still take entities, and the entity receives a
  // non-null id at once.
  ASSERT_EQ(Acad::eOk, record->appendAcDbEntity(lineId, line));
  EXPECT_FALSE(lineId.isNull());
  // The record now owns the line, so closing it does not delete it.
  ASSERT_EQ(Acad::eOk, line->close()); // survives: the record owns it
  EXPECT_EQ(1, arxsim::checkLeaks()) << "only the record itself is not yet in the drawing";
  // The leak check above recorded the record as a breach; clearing it keeps that expected report
  // from failing later checks.
  arxsim::clearBreaches();

  AcDbBlockTable* table = nullptr;
  ASSERT_EQ(Acad::eOk, db->getSymbolTable(table, AcDb::kForWrite));
  // Adding the record brings along the entities it already owns.
  ASSERT_EQ(Acad::eOk, table->add(record));
  table->close();
  record->close();
  // The line's id now belongs to this database, though the line was appended before the record
  // joined it.
  EXPECT_EQ(db, lineId.database());
  EXPECT_EQ(0, arxsim::checkLeaks());
  EXPECT_EQ(0, arxsim::checkOpenObjects());
  std::string dump = arxsim::dumpDatabase(db);
  // The line shows up in the dump under the Chair block.
  EXPECT_NE(dump.find("[block Chair]\nAcDbLine"), std::string::npos) << dump;
}

TEST_F(ArxTest, DeletingARecordNotInTheTableDeletesItsEntitiesWithoutBreach) {
  long before = arxsim::liveHeapObjects();
  auto* record = new AcDbBlockTableRecord;
  auto* point = new AcDbPoint;
  ASSERT_EQ(Acad::eOk, record->appendAcDbEntity(point));
  point->close();
  // The record was never added, so deleting it breaks no contract, and it also deletes the point
  // it owns; the live count returns to its first value.
  delete record;
  EXPECT_EQ(before, arxsim::liveHeapObjects());
  EXPECT_TRUE(arxsim::breaches().empty());
}

TEST_F(ArxTest, ForcedFailuresAnswerTheirStatusAtTheNamedCall) {
  struct Case {
    const char* what;
    const char* fault;
    std::function<Acad::ErrorStatus(ArxTest&)> call;
    Acad::ErrorStatus expected;
  } cases[] = {
      {"layer table open", "open:AcDbLayerTable",
       [](ArxTest& t) {
         AcDbLayerTable* table = nullptr;
         return t.db->getSymbolTable(table, AcDb::kForWrite);
       },
       Acad::eNotApplicable},
      {"look-up of one name", "getAt:AcDbDimStyleTable:Standard=22",
       [](ArxTest& t) {
         AcDbDimStyleTable* table = nullptr;
         t.db->getSymbolTable(table, AcDb::kForRead);
         AcDbObjectId id;
         Acad::ErrorStatus es = table->getAt(L"Standard", id);
         table->close();
         return es;
       },
       Acad::eKeyNotFound},
      {"adding a record", "add:AcDbBlockTable=95",
       [](ArxTest& t) {
         AcDbBlockTable* table = nullptr;
         t.db->getSymbolTable(table, AcDb::kForWrite);
         auto* r = new AcDbBlockTableRecord;
         r->setName(L"B");
         Acad::ErrorStatus es = table->add(r);
         // The forced failure leaves the record with the caller, who must delete it, just as with
         // a real refusal.
         delete r;
         table->close();
         return es;
       },
       Acad::eDuplicateRecordName},
      {"appending an entity", "append=3",
       [](ArxTest&) {
         auto* r = new AcDbBlockTableRecord;
         auto* p = new AcDbPoint;
         Acad::ErrorStatus es = r->appendAcDbEntity(p);
         // The append failed, so the point has no owner and is deleted here, before the record.
         delete p;
         delete r;
         return es;
       },
       Acad::eInvalidInput},
      {"second vertex only", "appendVertex=54@1#1",
       [](ArxTest&) {
         auto* mesh = new AcDbPolyFaceMesh;
         Acad::ErrorStatus first = mesh->appendVertex(new AcDbPolyFaceMeshVertex);
         auto* v = new AcDbPolyFaceMeshVertex;
         Acad::ErrorStatus second = mesh->appendVertex(v);
         // The refused vertex stays with the caller, while the third vertex and the first are
         // owned by the mesh and go when the mesh is deleted.
         delete v;
         auto* w = new AcDbPolyFaceMeshVertex;
         Acad::ErrorStatus third = mesh->appendVertex(w);
         delete mesh;
         // The second status is returned only if the first and third appends succeeded, which
         // shows the fault hits the second call and no other.
         return first == Acad::eOk && third == Acad::eOk ? second : Acad::eOk;
       },
       Acad::eVertexAfterFace},
  };
  for (const Case& c : cases) {
    // Faults are cleared before each case, so only one is active, and the status seen must come
    // from the call that the fault text names.
    arxsim::clearFaults();
    ASSERT_TRUE(arxsim::addFault(std::string(c.fault))) << c.what;
    EXPECT_EQ(c.expected, c.call(*this)) << c.what;
  }
  arxsim::clearFaults();
  // No case may leave an object open or a heap object unaccounted for, forced failure or not.
  EXPECT_EQ(0, arxsim::checkOpenObjects());
  EXPECT_EQ(0, arxsim::checkLeaks());
}

TEST_F(ArxTest, MalformedFaultTextsAndUnknownPointsAreRefused) {
  const struct {
    const char* text;
    const char* why;
  } cases[] = {
      {"", "malformed"},
      {"=3", "malformed"},
      {"append=x", "malformed"},
      {"append@", "malformed"},
      {"append#2x", "malformed"},
      {"bogus", "no such fault point"},
      {"bogus=3", "no such fault point"},
      {"open", "no such fault point"},            // the class is missing
      {"open:", "no such fault point"},           // an empty class
      {"append:AcDbLine", "no such fault point"}, // append takes no detail
      {"getAt:AcDbLayerTable:A:B", "no such fault point"},
      {"Open:AcDbLine", "no such fault point"}, // operations are case-sensitive, as calls name them
  };
  for (const auto& c : cases) {
    std::string why;
    // A refused text must also set the reason to one of two fixed phrases: "malformed" for bad
    // syntax, "no such fault point" for a well-formed text that names nothing known.
    EXPECT_FALSE(arxsim::addFault(std::string(c.text), &why)) << c.text;
    EXPECT_EQ(c.why, why) << c.text;
  }
  // Refused texts must not register a fault, not even part of one.
  EXPECT_FALSE(arxsim::anyFaults());
  // Accepted forms include an operation with no class, a class with no key, a key, and suffixes
  // after '=', '@' and '#'; a second key, as in "A:B", is refused.
  for (const char* text : {"open:AcDbLine", "getAt:AcDbLayerTable", "getAt:AcDbLayerTable:A",
                           "add:AcDbBlockTable=3@1#2", "append", "appendVertex", "getVar:_VERNUM",
                           "explode:AcDbRegion"})
    EXPECT_TRUE(arxsim::addFault(std::string(text))) << text;
  arxsim::clearFaults();
}

TEST_F(ArxTest, NewEntityGetsLayerZeroWhenAppendedAndKeepsItsColour) {
  auto* point = new AcDbPoint(AcGePoint3d(1, 2, 3));
  AcCmColor red;
  red.setRGB(255, 0, 0);
  // setRGB makes the colour a true colour, which the dump writes as rgb:255,0,0.
  point->setColor(red);
  // The point never had a layer set; appending it gives it layer "0", while its own colour stays
  // unchanged.
  addToModelSpace(point);
  std::string dump = arxsim::dumpDatabase(db);
  EXPECT_NE(dump.find("layer=\"0\" color=rgb:255,0,0 position=(1.000000,2.000000,3.000000)"),
            std::string::npos)
      << dump;
}

} // namespace
