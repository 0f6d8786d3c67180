// The document's variable data: sources enter with edits and leave with undo, readable shapes
// resolve their keys while they are in the document, serial numbers step outside the history,
// copies between documents take their sources along, and the file keeps every source.

#include "ExpectMessage.h"
#include "TestEnvironment.h"
#include "TestRun.h"

#include "dataSource/DataSourceEntityList.h"
#include "dataSource/Sources.h"
#include "shape/DataSourceResolver.h"
#include "shape/Entities.h"
#include "shape/GroupEntity.h"
#include "utils/Json.h"
#include "zurDI/ZurDoc.h"
#include "zurDI/ZurDocMgr.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <memory>
#include <vector>

using quorix::test::readAll;
using quorix::test::tempFile;
using quorix::test::writeAll;

namespace {

std::shared_ptr<RectangleEntity> rect(const std::string& name)
{
    return std::make_shared<RectangleEntity>(name);
}

// A readable shape as texts and codes are: it shows its stored content unless a document
// resolves its keys.
class ReaderShape : public RealEntity, public DataSourceReader {
public:
    // Every shown constructor path ends in the same type number, 201, so reader shapes share one
    // type and differ only by name, "reader" unless the test gives another.
    explicit ReaderShape(const std::string& name = "reader")
        : RealEntity(ShapeType(201), name)
    {
    }
    ReaderShape(const ReaderShape&) = default;
    // The copy constructor brings the key list along, which is why a clone can be handed to
    // editShape as the shape's next state. finishClone then gets keepId; attach passes true so
    // that the copy stands for the same shape.
    ShapePtr clone(bool keepId) const override
    {
        auto copy = std::make_shared<ReaderShape>(*this);
        copy->finishClone(keepId);
        return copy;
    }
    // The text starts as the marker "<stored>" and resolveDataSources may overwrite it. Three
    // outcomes stay apart this way: the marker means no document resolved the keys, an empty
    // string means a document did but knew none of them, and anything else is the joined content.
    QString shown() const
    {
        std::wstring text = L"<stored>";
        resolveDataSources(getDataSources(), text);
        return QString::fromStdWString(text);
    }

protected:
    // Succeeds without adding a path, because the tests look at the text of this shape and not at
    // its geometry.
    SdkError buildLocalPath(MultiPathsConcept&) const override { return kErrSuccess; }
};

std::shared_ptr<FixedDataEntity> fixed(const std::wstring& text)
{
    auto f = std::make_shared<FixedDataEntity>();
    FixedDataParam p;
    p.text = text;
    f->changeParam(p);
    return f;
}

// Starts from the default parameters and changes only the range, so the step width stays at its
// default. Start and current are equal at first, which lets a later reset be told from a step:
// serial(1) runs from 1 to 1001, far more than the tests step.
std::shared_ptr<SequenceDataEntity> serial(int64_t start)
{
    auto s = std::make_shared<SequenceDataEntity>();
    SequenceDataParam p = s->getParam();
    p.startIndex = start;
    p.currentIndex = start;
    p.endIndex = start + 1000;
    s->changeParam(p);
    return s;
}

// The order of the vector becomes the order of the keys, and with it the order of the joined
// content: {lot, seq} reads "LOT-100", not "100LOT-".
DataSourceEntityList listOf(const std::vector<std::shared_ptr<DataSourceEntity>>& sources)
{
    DataSourceEntityList list;
    for (const auto& s : sources)
        list.append(s->uuid(), s);
    return list;
}

// Gives `shape` the sources through the document, as a property page does.
SdkError attach(const ZurDocPtr& doc, const ShapePtr& shape, const DataSourceEntityList& list)
{
    // The new keys go onto a clone, so the shape itself changes only through editShape and the
    // edit can be undone. An empty list is valid and takes all keys off the shape.
    ShapePtr copy = shape->clone(true);
    copy->changeDataSources(list.getDsIdList());
    return doc->editShape({shape}, copy, list);
}

// The record as the source itself saves it. Comparing this text covers each saved field at once,
// without a list of fields here for every kind of source.
QString record(const DataSourceEntity& e)
{
    utils::JsonObject o;
    e.save(o);
    return QString::fromStdString(o.toJson(true));
}

// Gives -1 both when the key is not in the pool and when it belongs to another kind of source,
// since the cast of a null pointer is null too. The tests count from 1 upward, so -1 cannot be
// mistaken for a real number.
int64_t current(const ZurDocPtr& doc, const std::string& key)
{
    auto s = std::dynamic_pointer_cast<SequenceDataEntity>(doc->getDataSource(key));
    return s ? s->getParam().currentIndex : -1;
}

// Replaces the announcer for its own lifetime and puts the earlier one back when it goes out of
// scope, also when a failed QCOMPARE returns early. Several of them would have to be destroyed in
// reverse order of creation.
class Recorder : public DocEntity::Announcer {
public:
    // The earlier announcer has to be read in the initializer list, before the body installs this
    // object. The other way round m_previous would point to the recorder itself.
    Recorder()
        : m_previous(DocEntity::announcer())
    {
        DocEntity::setAnnouncer(this);
    }
    ~Recorder() override { DocEntity::setAnnouncer(m_previous); }
    void docShapeChanged(std::shared_ptr<DocEntity>, const ShapeList& shapes) override { changes.push_back(shapes); }
    void selectedShapeChanged(std::shared_ptr<DocEntity>) override { }
    // One entry for each announcement, holding the shapes it named, so size() counts announcements
    // and not shapes.
    std::vector<ShapeList> changes;

private:
    // Not owned; it has to outlive the recorder, whose destructor hands it back.
    DocEntity::Announcer* m_previous;
};

} // namespace

// Qt Test runs the private slots in the order of declaration. Each one builds its own documents
// and uses its own file names, so none depends on what another left behind. The class is declared
// in a .cpp file, which is why the generated .moc is included at the end.
class TestDocDataSource : public QObject {
    Q_OBJECT

private slots:
    void editEntersPoolAndUndoRestoresParameters();
    void resolverFollowsTheDocument();
    void serialNumbersStepOutsideHistory();
    void saveAndOpenEqual();
    void fileKeepsUnknownSourcesAndDropsUnused();
    void malformedSourceRefusesFile();
    void copiesCarrySources();
    // Qt Test does not run this as a test of its own: the suffix _data makes it the supplier of
    // rows for createDataSource.
    void createDataSource_data();
    void createDataSource();
};

void TestDocDataSource::editEntersPoolAndUndoRestoresParameters()
{
    auto doc = std::make_shared<ZurDoc>();
    auto r = rect("r");
    QCOMPARE(doc->addShape({r}), kErrSuccess);
    auto lot = fixed(L"LOT-");
    auto seq = serial(100);
    const DataSourceEntityList list = listOf({lot, seq});
    QCOMPARE(attach(doc, r, list), kErrSuccess);

    DataSourceEntityList got = doc->getDsEntityList(r);
    QCOMPARE(got.size(), size_t(2));
    QVERIFY(got[0].second == lot && got[1].second == seq); // the pool holds the caller's objects
    QCOMPARE(QString::fromStdWString(got.getContent()), QString("LOT-100"));
    QCOMPARE(QString::fromStdWString(doc->resolve(r->getDataSources())), QString("LOT-100"));

    // The element dialog hands back a changed source under the same key.
    auto edited = std::dynamic_pointer_cast<SequenceDataEntity>(seq->clone());
    // The list is keyed by uuid. With the key of seq the clone reads as a new state of seq; under
    // another key it would be a further source, and the pointer check below would fail.
    edited->setUuid(seq->uuid());
    SequenceDataParam p = edited->getParam();
    // 500 stays inside the range, since serial(100) set the end to 1100.
    p.startIndex = p.currentIndex = 500;
    p.prefix = L"N";
    edited->changeParam(p);
    edited->changeName("renamed");
    // The shape's clone still carries both keys while the list names only the changed source, so
    // lot stays as it is in the pool.
    QCOMPARE(doc->editShape({r}, r->clone(true), listOf({edited})), kErrSuccess);
    QVERIFY(doc->getDataSource(seq->uuid()) == seq); // same object, new parameters
    QCOMPARE(QString::fromStdWString(seq->getData()), QString("N500"));
    QCOMPARE(seq->getName(), std::string("renamed"));
    // One step each for addShape, attach and this edit; the changed source adds no step of its
    // own.
    QCOMPARE(doc->getUndoList().size(), size_t(3));

    QCOMPARE(doc->undo(), kErrSuccess);
    QVERIFY(doc->getDataSource(seq->uuid()) == seq);
    QCOMPARE(QString::fromStdWString(seq->getData()), QString("100"));
    QCOMPARE(seq->getName(), std::string());
    QCOMPARE(doc->redo(), kErrSuccess);
    QCOMPARE(QString::fromStdWString(seq->getData()), QString("N500"));

    // Undoing the first edit takes the sources out again and the keys off the shape.
    QCOMPARE(doc->undo(2), kErrSuccess);
    QVERIFY(!doc->getDataSource(seq->uuid()));
    QVERIFY(!doc->getDataSource(lot->uuid()));
    QVERIFY(r->getDataSources().empty());
    QCOMPARE(doc->getDsEntityList(r).size(), size_t(0));
    QCOMPARE(doc->redo(), kErrSuccess);
    QVERIFY(doc->getDataSource(seq->uuid()) == seq);
    // One redo replays attach alone. The number is therefore 100 again and not N500, which belongs
    // to the third step.
    QCOMPARE(QString::fromStdWString(doc->getDsEntityList(r).getContent()), QString("LOT-100"));

    // Handing back the pool's own objects unchanged records nothing for them.
    const size_t steps = doc->getUndoList().size();
    QCOMPARE(doc->editShape({r}, r->clone(true), doc->getDsEntityList(r)), kErrSuccess);
    // The edit itself still counts as one step, even though no source differs.
    QCOMPARE(doc->getUndoList().size(), steps + 1);
    QCOMPARE(doc->undo(), kErrSuccess);
    // Had the step noted seq as newly entered, its undo would have taken the source out of the
    // pool here.
    QVERIFY(doc->getDataSource(seq->uuid()) == seq);
}

void TestDocDataSource::resolverFollowsTheDocument()
{
    auto doc = std::make_shared<ZurDoc>();
    auto reader = std::make_shared<ReaderShape>();
    auto lot = fixed(L"LOT-");
    auto seq = serial(7);
    const DataSourceEntityList list = listOf({lot, seq});
    // The keys are set directly, before any document knows the shape, so at first nothing can
    // resolve them.
    reader->changeDataSources(list.getDsIdList());
    QCOMPARE(reader->shown(), QString("<stored>"));

    // An import followed by its sources: one step.
    QCOMPARE(doc->addShape({reader}), kErrSuccess);
    QCOMPARE(reader->shown(), QString()); // in the document, keys it does not know yet
    // Shape and new state are the same object; what the call adds is the sources. It joins the
    // step of the preceding addShape, so the list still holds one step and a single undo removes
    // the shape and its sources together.
    QCOMPARE(doc->editShape({reader}, reader, list), kErrSuccess);
    QCOMPARE(reader->shown(), QString("LOT-7"));
    QCOMPARE(doc->getUndoList().size(), size_t(1));
    QCOMPARE(doc->undo(), kErrSuccess);
    QCOMPARE(reader->shown(), QString("<stored>"));
    QVERIFY(!doc->getDataSource(seq->uuid()));
    QCOMPARE(doc->redo(), kErrSuccess);
    QCOMPARE(reader->shown(), QString("LOT-7"));

    // Copies belong to no document.
    QCOMPARE(std::dynamic_pointer_cast<ReaderShape>(reader->clone(true))->shown(), QString("<stored>"));

    // Inside a group, and out of it again.
    auto other = rect("other");
    doc->addShape({other});
    ShapePtr group;
    QCOMPARE(doc->createShapeGroup({reader, other}, group), kErrSuccess);
    QCOMPARE(reader->shown(), QString("LOT-7"));
    // The group is stepped, but the number belongs to its member: 7 plus 2 gives 9.
    QCOMPARE(doc->sequenceStepNext({group}, 2), kErrSuccess);
    QCOMPARE(reader->shown(), QString("LOT-9"));
    ShapeList pieces;
    QCOMPARE(doc->breakUpShape({group}, pieces, 0), kErrSuccess);
    std::shared_ptr<ReaderShape> released;
    // The reader is looked up by type in the document's own list, so the test does not assume that
    // breaking up the group gives back the same object.
    for (const ShapePtr& p : doc->getShapeList())
        if (auto r = std::dynamic_pointer_cast<ReaderShape>(p))
            released = r;
    QVERIFY(released);
    QCOMPARE(released->shown(), QString("LOT-9"));

    QCOMPARE(doc->delShape({released}), kErrSuccess);
    QCOMPARE(released->shown(), QString("<stored>"));
    QCOMPARE(doc->undo(), kErrSuccess);
    // Undo brings the shape back with 9, not 7: stepping is no part of the history, so no undo
    // reverts it.
    QCOMPARE(released->shown(), QString("LOT-9"));

    // A shape that outlives its document never reaches it.
    doc.reset();
    QCOMPARE(released->shown(), QString("<stored>"));
}

void TestDocDataSource::serialNumbersStepOutsideHistory()
{
    const QString path = tempFile("steps.orzr");
    auto doc = std::make_shared<ZurDoc>();
    auto a = rect("a"), b = rect("b"), e = rect("e"), member = rect("member");
    auto sa = serial(1), sb = serial(10), sm = serial(100);
    auto lot = fixed(L"x");
    auto group = std::make_shared<GroupEntity>("g");
    group->changeSubShapeList({member, rect("plain")});
    doc->addShape({a, b, e, group});
    attach(doc, a, listOf({lot, sa}));
    attach(doc, b, listOf({sb}));
    attach(doc, e, listOf({sa})); // shares a's serial number
    // The member gets its key directly; the edit of the whole group that follows only has to bring
    // sm into the pool.
    member->changeDataSources({sm->uuid()});
    doc->editShape({group}, group, listOf({sm}));
    QCOMPARE(doc->saveAs(path.toStdWString()), kErrSuccess);
    QVERIFY(!doc->isContentChanged());
    // Taken after saving. The checks below compare with it to show that neither stepping nor
    // refused calls leave a step behind.
    const size_t steps = doc->getUndoList().size();

    Recorder recorder;
    // Steps only the serial numbers of the given shapes: sa goes from 1 to 4, sb stays at 10, and
    // the fixed text lot has nothing to count.
    QCOMPARE(doc->sequenceStepNext({a}, 3), kErrSuccess);
    QCOMPARE(current(doc, sa->uuid()), 4);
    QCOMPARE(current(doc, sb->uuid()), 10);
    QCOMPARE(doc->getUndoList().size(), steps);
    // The undo list cannot tell that the document differs from its file, so the changed flag has
    // to be set separately.
    QVERIFY(doc->isContentChanged());
    QCOMPARE(recorder.changes.size(), size_t(1));
    QCOMPARE(recorder.changes[0], (ShapeList {a, e})); // every shape that shows the number

    // An empty shape list means the whole document. sa, used by both a and e, still moves only
    // once, from 4 to 5.
    QCOMPARE(doc->sequenceStepNext({}, 1), kErrSuccess);
    QCOMPARE(current(doc, sa->uuid()), 5);
    QCOMPARE(current(doc, sb->uuid()), 11);
    QCOMPARE(current(doc, sm->uuid()), 101);
    // The group is announced in place of its member, as the list names top-level shapes.
    QCOMPARE(recorder.changes.back(), (ShapeList {a, b, e, group}));

    QCOMPARE(doc->sequenceStepPrevious({b, group}, 1), kErrSuccess);
    QCOMPARE(current(doc, sb->uuid()), 10);
    QCOMPARE(current(doc, sm->uuid()), 100);
    QCOMPARE(current(doc, sa->uuid()), 5);
    // Goes back to startIndex, so sa falls from 5 to 1 and sb stands at 10.
    QCOMPARE(doc->sequenceReset({}), kErrSuccess);
    QCOMPARE(current(doc, sa->uuid()), 1);

    QCOMPARE(doc->sequenceStepNext({a}, -1), kErrIllegalParam);
    QCOMPARE(doc->sequenceStepNext({rect("stranger")}, 1), kErrNotFound);
    QCOMPARE(doc->getUndoList().size(), steps);

    // The counters stand in the file.
    QCOMPARE(doc->sequenceStepNext({b}, 5), kErrSuccess);
    QCOMPARE(doc->save(), kErrSuccess);
    SdkError err = kErrFailed;
    ZurDocPtr reopened = ZurDocMgr::instance()->openDoc(path.toStdWString(), err);
    QCOMPARE(err, kErrSuccess);
    QCOMPARE(current(reopened, sb->uuid()), 15);
}

void TestDocDataSource::saveAndOpenEqual()
{
    const QString first = tempFile("sources.orzr");
    const QString second = tempFile("sources-again.orzr");
    auto doc = std::make_shared<ZurDoc>();
    doc->setTitle("变量 variable");

    std::vector<std::shared_ptr<DataSourceEntity>> all;
    // Leaves out 9 and 10, which createDataSource refuses. Position and type therefore part at the
    // end: all[1] is type 2, all[2] is type 3, but all[8] is type 11. The casts and the attach
    // calls below rely on these positions.
    for (int type : {1, 2, 3, 4, 5, 6, 7, 8, 11}) {
        SdkError err = kErrFailed;
        all.push_back(ZurDoc::createDataSource(DataSourceType(type), err));
        QCOMPARE(err, kErrSuccess);
        all.back()->changeName("source " + std::to_string(type));
    }
    auto seq = std::dynamic_pointer_cast<SequenceDataEntity>(all[1]);
    // The values set here and on the date source differ from what was created, so a field lost in
    // the file shows up as a difference instead of being hidden by a default.
    SequenceDataParam sp = seq->getParam();
    sp.currentIndex = 77;
    sp.filterEnabled = true;
    sp.filterList = {L"80"};
    sp.resetList = {{true, 3600}};
    seq->changeParam(sp);
    auto date = std::dynamic_pointer_cast<DateDataEntity>(all[2]);
    DateDataParam dp = date->getParam();
    dp.elements = {{DateElement::MonthSign}};
    dp.monthSigns[0] = "一月";
    date->changeParam(dp);

    auto a = rect("a"), b = rect("b"), member = rect("member");
    auto group = std::make_shared<GroupEntity>("g");
    group->changeSubShapeList({member, rect("plain")});
    doc->addShape({a, b, group});
    attach(doc, a, listOf({all[0], all[1], all[2], all[3], all[4]}));
    // The shared source stands at position 1 for a and at position 3 for b; the identity check
    // after opening uses just these two positions.
    attach(doc, b, listOf({all[5], all[6], all[7], all[1]})); // the serial number shared
    member->changeDataSources({all[8]->uuid()});
    doc->editShape({group}, group, listOf({all[8]}));
    QCOMPARE(doc->saveAs(first.toStdWString()), kErrSuccess);

    SdkError err = kErrFailed;
    ZurDocPtr opened = ZurDocMgr::instance()->openDoc(first.toStdWString(), err);
    QCOMPARE(err, kErrSuccess);
    QVERIFY(!opened->isContentChanged());
    const ShapeList before = doc->getShapeList(), after = opened->getShapeList();
    QCOMPARE(after.size(), before.size());
    // Pairs the shapes by position, so the file also has to keep their order, and below that the
    // order of each shape's keys.
    for (size_t i = 0; i < before.size(); ++i) {
        const DataSourceEntityList x = doc->getDsEntityList(before[i]), y = opened->getDsEntityList(after[i]);
        QCOMPARE(y.size(), x.size());
        for (size_t k = 0; k < x.size(); ++k) {
            QCOMPARE(y[k].first, x[k].first);
            QCOMPARE(record(*y[k].second), record(*x[k].second));
        }
    }
    // The shared source is one object in the opened document too.
    QVERIFY(opened->getDsEntityList(after[0])[1].second == opened->getDsEntityList(after[1])[3].second);
    // The loop above visits top-level shapes only, so the member's source is checked on its own.
    // after[2] is the group, the third shape added.
    const ShapePtr openedMember = after[2]->getSubShapeList().at(0);
    QCOMPARE(opened->sourcesUsedBy({after[2]}).size(), size_t(1));
    QCOMPARE(opened->getDsEntityList(openedMember)[0].second->getDataSourceType(), kDataSourceKeyboard);

    QCOMPARE(opened->saveAs(second.toStdWString()), kErrSuccess);
    // Byte for byte: opening must lose nothing, and writing must give the same order and layout
    // each time.
    QCOMPARE(readAll(second), readAll(first));
}

void TestDocDataSource::fileKeepsUnknownSourcesAndDropsUnused()
{
    const QString path = tempFile("later.orzr");
    auto doc = std::make_shared<ZurDoc>();
    auto a = rect("a");
    doc->addShape({a});
    auto seq = serial(1);
    attach(doc, a, listOf({seq}));
    // A source that was used once and is no longer.
    auto old = serial(5);
    auto b = rect("b");
    doc->addShape({b});
    attach(doc, b, listOf({old}));
    // Takes the only key off b, so no shape refers to old when the document is saved.
    attach(doc, b, DataSourceEntityList());
    QCOMPARE(doc->saveAs(path.toStdWString()), kErrSuccess);
    QVERIFY(!readAll(path).contains(old->uuid().c_str()));
    // The counterpart to the line above: it shows that keys in use can be found as plain text in
    // the file, without which the missing old would prove nothing.
    QVERIFY(readAll(path).contains(seq->uuid().c_str()));

    // A later version's file: a kind of source this build cannot make, and keys it does not know.
    utils::JsonObject top;
    QCOMPARE(utils::JsonObject::fromJson(readAll(path).toStdString(), top), kErrSuccess);
    utils::JsonArray sources;
    top.get("dataSources", sources);
    // The record is edited as a local object and then put back step by step, first into the array
    // and then into top. Without those steps the change would not be sure to reach the file.
    utils::JsonObject known = sources.at(0).toObject();
    known.set("laterKey", "kept");
    sources.at(0) = known;
    utils::JsonObject later;
    QCOMPARE(
        utils::JsonObject::fromJson(R"({"id":"{later-kind}","type":42,"name":"db","param":{"query":"select"}})", later),
        kErrSuccess);
    sources.append(later);
    top.set("dataSources", sources);
    utils::JsonArray shapes;
    top.get("shapes", shapes);
    utils::JsonObject shapeA = shapes.at(0).toObject();
    utils::JsonArray ids;
    // The key of the unknown source has to stand on a shape as well, since a source that no shape
    // uses is dropped on saving.
    ids.append(seq->uuid());
    ids.append("{later-kind}");
    shapeA.set("dataSources", ids);
    shapes.at(0) = shapeA;
    top.set("shapes", shapes);
    writeAll(path, QByteArray::fromStdString(top.toJson()));

    SdkError err = kErrFailed;
    ZurDocPtr opened = ZurDocMgr::instance()->openDoc(path.toStdWString(), err);
    QCOMPARE(err, kErrSuccess);
    const ShapePtr openedA = opened->getShapeList().at(0);
    QCOMPARE(opened->getDsEntityList(openedA).size(), size_t(1)); // the unknown kind is not a source here
    // The unknown key adds nothing to the text, so only the serial number 1 remains.
    QCOMPARE(QString::fromStdWString(opened->resolve(openedA->getDataSources())), QString("1"));
    QCOMPARE(opened->save(), kErrSuccess);

    utils::JsonObject again;
    QCOMPARE(utils::JsonObject::fromJson(readAll(path).toStdString(), again), kErrSuccess);
    utils::JsonArray written;
    again.get("dataSources", written);
    QCOMPARE(written.size(), size_t(2));
    // The record of the unknown kind comes back whole, including its param, though no source
    // object was ever made from it.
    QCOMPARE(written.at(1).toObject(), later);
    std::string kept;
    QCOMPARE(written.at(0).toObject().get("laterKey", kept), kErrSuccess);
    QCOMPARE(kept, std::string("kept"));
}

void TestDocDataSource::malformedSourceRefusesFile()
{
    const QString good = tempFile("good.orzr");
    const QString bad = tempFile("bad.orzr");
    auto doc = std::make_shared<ZurDoc>();
    auto a = rect("a");
    doc->addShape({a});
    auto seq = serial(3);
    attach(doc, a, listOf({seq}));
    QCOMPARE(doc->saveAs(good.toStdWString()), kErrSuccess);

    QByteArray text = readAll(good);
    text.replace("\"currentIndex\": 3", "\"currentIndex\": \"three\"");
    // The replacement depends on the exact spacing in the file. If it found nothing, the bad file
    // would be a good one and the test would fail further down for a misleading reason.
    QVERIFY(text != readAll(good));
    writeAll(bad, text);
    // Starts as success, so the parser error checked below has to come from openDoc.
    SdkError err = kErrSuccess;
    const QString refused = QStringLiteral("data source record 0 is malformed (0x270001)");
    quorix::test::expectWarning(refused);
    QVERIFY(!ZurDocMgr::instance()->openDoc(bad.toStdWString(), err));
    QCOMPARE(err, kErrParser);
    // Opening it over a document leaves that document as it was.
    quorix::test::expectWarning(refused);
    QCOMPARE(doc->open(bad.toStdWString()), kErrParser);
    // The same object, not just an equal one: the refused file must not have touched the pool.
    QVERIFY(doc->getDataSource(seq->uuid()) == seq);
    QCOMPARE(QString::fromStdWString(doc->resolve(a->getDataSources())), QString("3"));
}

void TestDocDataSource::copiesCarrySources()
{
    auto from = std::make_shared<ZurDoc>();
    auto into = std::make_shared<ZurDoc>();
    auto a = rect("a");
    from->addShape({a});
    auto seq = serial(5);
    attach(from, a, listOf({fixed(L"#"), seq}));

    const ShapeList copies = from->copyShape({a}, into, PointF2d(50, 50), 1);
    QCOMPARE(copies.size(), size_t(1));
    DataSourceEntityList got = into->getDsEntityList(copies[0]);
    QCOMPARE(got.size(), size_t(2));
    // The key is kept across documents while the object is not, so a key names a source only
    // within its own document.
    QCOMPARE(got[1].first, seq->uuid());
    QVERIFY(got[1].second != seq); // the other document has its own source
    QCOMPARE(QString::fromStdWString(got.getContent()), QString("#5"));
    into->sequenceStepNext({}, 1);
    QCOMPARE(QString::fromStdWString(seq->getData()), QString("5"));
    QCOMPARE(QString::fromStdWString(into->getDsEntityList(copies[0]).getContent()), QString("#6"));

    // One undo takes the copy and its sources away.
    QCOMPARE(into->getUndoList().size(), size_t(1));
    QCOMPARE(into->undo(), kErrSuccess);
    QVERIFY(!into->getDataSource(seq->uuid()));

    // A drop (createShape) and a plain add of another document's shape do the same.
    const ShapePtr dropped = into->createShape(a);
    QVERIFY(dropped);
    // Reads 5 again and not 6: the sources are taken afresh from the other document, and the
    // number stepped before the undo is gone.
    QCOMPARE(QString::fromStdWString(into->resolve(dropped->getDataSources())), QString("#5"));
    auto third = std::make_shared<ZurDoc>();
    QCOMPARE(third->addShape({a}), kErrSuccess);
    QCOMPARE(QString::fromStdWString(third->resolve(third->getShapeList().at(0)->getDataSources())), QString("#5"));

    // A paste within the document shares the source.
    const ShapeList pasted = from->copyShape({a}, nullptr, 1);
    // The same object means that the original and the pasted shape count together.
    QVERIFY(from->getDsEntityList(pasted.at(0))[1].second == seq);
}

void TestDocDataSource::createDataSource_data()
{
    // The column names have to match the QFETCH names in createDataSource.
    QTest::addColumn<int>("type");
    QTest::addColumn<bool>("made");
    for (int t : {1, 2, 3, 4, 5, 6, 7, 8, 11})
        QTest::newRow(qPrintable(QString("type %1").arg(t))) << t << true;
    // The gap at 9 and 10, and values on both sides of the known range, have to be refused.
    for (int t : {0, 9, 10, 12, 255})
        QTest::newRow(qPrintable(QString("type %1").arg(t))) << t << false;
}

void TestDocDataSource::createDataSource()
{
    QFETCH(int, type);
    QFETCH(bool, made);
    SdkError err = 0xFFFF;
    const std::shared_ptr<DataSourceEntity> s = ZurDoc::createDataSource(DataSourceType(type), err);
    QCOMPARE(bool(s), made);
    QCOMPARE(err, made ? kErrSuccess : kErrIllegalParam);
    if (!made)
        return;
    QCOMPARE(int(s->getDataSourceType()), type);
    // The source and its parameters each report a type, and the two have to agree.
    QCOMPARE(int(s->getParam().type()), type);
    if (type == 11)
        QVERIFY(std::dynamic_pointer_cast<KeyboardDataEntity>(s));
    // Each call makes a new source with its own key.
    QVERIFY(ZurDoc::createDataSource(DataSourceType(type), err)->uuid() != s->uuid());
}

QUORIX_TEST_GUILESS_MAIN(TestDocDataSource)
#include "tst_doc_datasource.moc"
