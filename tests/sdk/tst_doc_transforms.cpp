// The shape transforms the editing windows hand to copies (scaleEx, rotateEx, shearEx) against the
// document's own scale, rotate and shear on the same shapes: rectangles, lines and texts. And the
// shear's refusal of leans without a finite or usable tangent, which leaves the shape and the
// document's history as they were.

#include "Near.h"
#include "Shapes.h"
#include "TestRun.h"
#include "doc/DocEntity.h"
#include "shape/Entities.h"
#include "shape/Fonts.h"
#include "shape/TextEntity.h"

#include <QTest>
#include <QVector>

#include <cmath>
#include <cstring>
#include <functional>
#include <limits>
#include <memory>
#include <string>
#include <vector>

namespace {

using quorix::test::rangeOf;
using quorix::test::sameRect;

constexpr double kPi = 3.14159265358979323846;

ShapePtr rectangle()
{
    auto r = std::make_shared<RectangleEntity>("rect");
    r->changeWidth(20);
    r->changeHeight(10);
    r->translate(10, 5); // the box (0, 0, 20, 10)
    return r;
}

ShapePtr line()
{
    auto l = std::make_shared<PolylineEntity>("line");
    PathsConcept paths;
    PathConcept<PointF2d> path;
    path.points = {PointF2d(0, 0), PointF2d(20, 10)};
    paths.paths.push_back(path);
    l->changePaths(paths);
    return l;
}

ShapePtr text()
{
    auto t = std::make_shared<TextEntity>("text", L"Ab");
    TextParam param = t->getTextParam();
    param.changeFont(FontMgr::instance()->findFont("DejaVu Sans[Book]", kFontTrueType));
    param.changeFontSize(10);
    t->changeTextParam(param);
    return t;
}

using Make = std::function<ShapePtr()>;
using Op = std::function<SdkError(ShapeEntity&, const PointF2d& pivot)>;
using DocOp = std::function<SdkError(DocEntity&, const ShapeList&, const PointF2d& pivot)>;

QByteArray describe(const QRectF& r)
{
    return QStringLiteral("(%1, %2, %3 x %4)").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toUtf8();
}

// The pivot of a range: 0 its bottom left, 1 the middle of its bottom edge, 2 its centre.
PointF2d pivotOf(const QRectF& r, int which)
{
    switch (which) {
    case 0:
        return PointF2d(r.left(), r.top());
    case 1:
        return PointF2d(r.center().x(), r.top());
    default:
        return PointF2d(r.center().x(), r.center().y());
    }
}

} // namespace

Q_DECLARE_METATYPE(Make)
Q_DECLARE_METATYPE(Op)
Q_DECLARE_METATYPE(DocOp)

class TestDocTransforms : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        FontMgr::instance()->rescan();
        QVERIFY2(FontMgr::instance()->findFont("DejaVu Sans[Book]", kFontTrueType),
                 "DejaVu Sans is in the package list");
    }

    void shapeTransformsMatchTheDocument_data()
    {
        QTest::addColumn<Make>("make");
        QTest::addColumn<int>("pivot");
        QTest::addColumn<Op>("op");
        QTest::addColumn<DocOp>("docOp");
        QTest::addColumn<int>("expect"); // 0 mirrored about the pivot, 1 top edge moved by h, 2 turned by 30
        const Op mirror = [](ShapeEntity& s, const PointF2d& p) { return s.scaleEx(-1, 1, p); };
        const DocOp docMirror
            = [](DocEntity& d, const ShapeList& l, const PointF2d& p) { return d.scale(l, -1, 1, p); };
        const double a = 30 * kPi / 180;
        const Op turn = [a](ShapeEntity& s, const PointF2d& p) { return s.rotateEx(std::sin(a), std::cos(a), p); };
        const DocOp docTurn = [](DocEntity& d, const ShapeList& l, const PointF2d& p) { return d.rotate(l, 30, p); };
        const Op lean = [](ShapeEntity& s, const PointF2d& p) { return s.shearEx(1, 0, p); };
        const DocOp docLean = [](DocEntity& d, const ShapeList& l, const PointF2d& p) { return d.shear(l, 45, 0, p); };
        const std::pair<const char*, Make> shapes[] = {{"rectangle", rectangle}, {"line", line}, {"text", text}};
        for (const auto& [name, make] : shapes) {
            QTest::addRow("%s mirror about bottom left", name) << make << 0 << mirror << docMirror << 0;
            QTest::addRow("%s mirror about centre", name) << make << 2 << mirror << docMirror << 0;
            QTest::addRow("%s turn about centre", name) << make << 2 << turn << docTurn << 2;
            QTest::addRow("%s turn about bottom left", name) << make << 0 << turn << docTurn << 2;
            // A text's outline is no box: its width after a lean is not simply w + h.
            const int leanExpect = std::string(name) == "text" ? 3 : 1;
            QTest::addRow("%s lean about bottom middle", name) << make << 1 << lean << docLean << leanExpect;
        }
    }
    void shapeTransformsMatchTheDocument()
    {
        QFETCH(Make, make);
        QFETCH(int, pivot);
        QFETCH(Op, op);
        QFETCH(DocOp, docOp);
        QFETCH(int, expect);
        ShapePtr shape = make();
        const QRectF before = rangeOf(*shape);
        QVERIFY(before.width() > 0 && before.height() > 0);
        const PointF2d p = pivotOf(before, pivot);

        ShapePtr copy = shape->clone(false);
        QCOMPARE(op(*copy, p), kErrSuccess);
        const QRectF after = rangeOf(*copy);
        switch (expect) {
        case 0: // mirrored: the box reflects about the pivot's x
            QVERIFY2(sameRect(after, QRectF(2 * p.x() - before.right(), before.top(), before.width(), before.height()),
                              1e-6),
                     describe(after));
            break;
        case 1: // leaned by 45 degrees about the bottom edge: the top edge moves right by h
            QVERIFY2(sameRect(after,
                              QRectF(before.left(), before.top(), before.width() + before.height(), before.height()),
                              1e-6),
                     describe(after));
            break;
        case 3: // a lean along x keeps the height
            QVERIFY(std::abs(after.top() - before.top()) <= 1e-6 && std::abs(after.height() - before.height()) <= 1e-6);
            QVERIFY(!sameRect(after, before, 1e-6));
            break;
        default:
            QVERIFY2(std::abs(copy->getRotatedAngle() - 30) <= 1e-6, QByteArray::number(copy->getRotatedAngle()));
            break;
        }
        // The clone is independent: the original is untouched.
        QVERIFY(sameRect(rangeOf(*shape), before, 1e-6));

        // The document's own operation on the original gives the same shape.
        DocEntity doc;
        QCOMPARE(doc.addShape({shape}), kErrSuccess);
        QCOMPARE(docOp(doc, {shape}, p), kErrSuccess);
        QVERIFY2(sameRect(rangeOf(*shape), after, 1e-6), describe(rangeOf(*shape)) + " vs " + describe(after));
        QVERIFY(std::abs(shape->getRotatedAngle() - copy->getRotatedAngle()) <= 1e-6);
    }

    void shearWithoutUsableTangentIsRefused_data()
    {
        QTest::addColumn<double>("ax");
        QTest::addColumn<double>("ay");
        const double nan = std::numeric_limits<double>::quiet_NaN();
        const double inf = std::numeric_limits<double>::infinity();
        QTest::newRow("90") << 90.0 << 0.0;
        QTest::newRow("-90") << -90.0 << 0.0;
        QTest::newRow("270") << 270.0 << 0.0;
        QTest::newRow("y -270") << 0.0 << -270.0;
        QTest::newRow("nan") << nan << 0.0;
        QTest::newRow("y infinite") << 0.0 << inf;
    }
    void shearWithoutUsableTangentIsRefused()
    {
        QFETCH(double, ax);
        QFETCH(double, ay);
        DocEntity doc;
        ShapePtr r = rectangle();
        QCOMPARE(doc.addShape({r}), kErrSuccess);
        const size_t steps = doc.getUndoList().size();
        const SdkError err = doc.shear({r}, ax, ay, PointF2d(10, 0));
        QVERIFY(err != kErrSuccess);
        QVERIFY(sameRect(rangeOf(*r), QRectF(0, 0, 20, 10), 1e-6));
        QCOMPARE(doc.getUndoList().size(), steps);
    }

    // A change that one of its shapes refuses puts the others back: the document is as it was
    // saved, not modified by the shapes changed and restored on the way.
    void refusedChangeLeavesTheSavedDocumentUnmodified()
    {
        // The saved state as a save leaves it.
        struct SavedDoc : DocEntity {
            using DocEntity::markSaved;
        } doc;
        ShapePtr taken = rectangle();
        ShapePtr refusing = rectangle();
        QCOMPARE(refusing->scaleEx(1e150, 1, PointF2d(0, 0)), kErrSuccess);
        QCOMPARE(doc.addShape({taken, refusing}), kErrSuccess);
        doc.markSaved();
        QVERIFY(!doc.isContentChanged());
        const Matrix2dConcept<double> before = taken->getMatrix();
        const size_t steps = doc.getUndoList().size();
        // The second one's matrix would overflow its determinant.
        QVERIFY(doc.scale({taken, refusing}, 1e200, 1, PointF2d(0, 0)) != kErrSuccess);
        QVERIFY(taken->getMatrix() == before);
        QCOMPARE(doc.getUndoList().size(), steps);
        QVERIFY(!doc.isContentChanged());
        // A change taken still counts.
        QCOMPARE(doc.translate({taken, refusing}, 1, 1), kErrSuccess);
        QVERIFY(doc.isContentChanged());
    }

    // The revision the document keeps of each shape (what it saw last, so that a change written
    // in place without a step still counts as unsaved) follows its shape through edits, undo and
    // redo, removals, insertions and reorders. A script of steps on five rectangles saved at the
    // start (the last one refuses a large scale), and whether the document then differs from what
    // was saved, and the second document too where a shape sits in both.
    void keptRevisionsFollowTheirShapes_data()
    {
        QTest::addColumn<QString>("script");
        QTest::addColumn<bool>("changed");
        QTest::addColumn<bool>("otherChanged");
        QTest::newRow("move all, undo") << "all undo" << false << false;
        QTest::newRow("move all, undo, redo") << "all undo redo" << true << false;
        QTest::newRow("move all, undo, redo, undo") << "all undo redo undo" << false << false;
        QTest::newRow("move a part, undo") << "part undo" << false << false;
        QTest::newRow("move in reverse order, undo") << "reversed undo" << false << false;
        QTest::newRow("move by signed zeros, undo") << "zero undo" << false << false;
        QTest::newRow("written in place, moved, undone") << "name:2 all undo" << true << false;
        QTest::newRow("moved, written in place, undone") << "all name:2 undo" << true << false;
        QTest::newRow("refused change") << "refuse" << false << false;
        QTest::newRow("written in place, refused change") << "name:1 refuse" << true << false;
        QTest::newRow("first removed, undone") << "del:0 undo" << false << false;
        QTest::newRow("first removed, moved, both undone") << "del:0 all undo undo" << false << false;
        QTest::newRow("removed, saved") << "del:2 save" << false << false;
        QTest::newRow("removed, saved, moved, undone") << "del:2 save all undo" << false << false;
        QTest::newRow("removed, saved, one after written") << "del:2 save name:3" << true << false;
        QTest::newRow("removed, saved, first written") << "del:2 save name:0" << true << false;
        QTest::newRow("reordered, undone") << "flip undo" << false << false;
        QTest::newRow("reordered, saved, moved, undone") << "flip save all undo" << false << false;
        QTest::newRow("reordered, saved, part moved, undone") << "flip save part undo" << false << false;
        QTest::newRow("reordered, saved, first written") << "flip save name:0" << true << false;
        QTest::newRow("reordered, undone, last written") << "flip undo name:4" << true << false;
        QTest::newRow("reordered, first removed, both undone") << "flip del:0 undo undo" << false << false;
        QTest::newRow("in two, moved by the other") << "two:1 bmove:1" << true << true;
        QTest::newRow("in two, moved by the other, undone") << "two:1 bmove:1 bundo" << true << false;
        QTest::newRow("in two, moved by this, undone") << "two:1 all undo" << false << true;
    }
    void keptRevisionsFollowTheirShapes()
    {
        QFETCH(QString, script);
        QFETCH(bool, changed);
        QFETCH(bool, otherChanged);
        struct SavedDoc : DocEntity {
            using DocEntity::markSaved;
        } doc, other;
        ShapeList shapes;
        for (int i = 0; i < 5; ++i) {
            shapes.push_back(rectangle());
            QCOMPARE(shapes.back()->translate(30.0 * i, 0), kErrSuccess);
        }
        QCOMPARE(shapes.back()->scaleEx(1e150, 1, PointF2d(0, 0)), kErrSuccess);
        QCOMPARE(doc.addShape(shapes), kErrSuccess);
        doc.markSaved();
        QVERIFY(!doc.isContentChanged());
        const auto at = [&](const QString& step) {
            return doc.getShapeList().at(static_cast<size_t>(step.section(':', 1).toInt()));
        };
        for (const QString& step : script.split(' ')) {
            const ShapeList now = doc.getShapeList();
            if (step == "all") {
                QCOMPARE(doc.translate(now, 1, 2), kErrSuccess);
            } else if (step == "part") {
                QCOMPARE(doc.translate({now[1], now[3]}, 1, 2), kErrSuccess);
            } else if (step == "reversed") {
                QCOMPARE(doc.translate(ShapeList(now.rbegin(), now.rend()), 1, 2), kErrSuccess);
            } else if (step == "zero") {
                QCOMPARE(doc.translate(now, -0.0, -0.0), kErrSuccess);
            } else if (step == "refuse") {
                QVERIFY(doc.scale(now, 1e200, 1, PointF2d(0, 0)) != kErrSuccess);
            } else if (step == "undo") {
                QCOMPARE(doc.undo(), kErrSuccess);
            } else if (step == "redo") {
                QCOMPARE(doc.redo(), kErrSuccess);
            } else if (step == "save") {
                doc.markSaved();
            } else if (step == "flip") {
                QCOMPARE(doc.setShapeList(ShapeList(now.rbegin(), now.rend())), kErrSuccess);
            } else if (step.startsWith("name:")) {
                at(step)->changeName("written in place");
            } else if (step.startsWith("del:")) {
                QCOMPARE(doc.delShape({at(step)}), kErrSuccess);
            } else if (step.startsWith("two:")) {
                // Removed, taken by the other document, and brought back by undo: in both.
                const ShapePtr shape = at(step);
                QCOMPARE(doc.delShape({shape}), kErrSuccess);
                QCOMPARE(other.addShape({shape}), kErrSuccess);
                QCOMPARE(doc.undo(), kErrSuccess);
                QCOMPARE(other.getShapeList().front(), shape);
                doc.markSaved();
                other.markSaved();
            } else if (step.startsWith("bmove:")) {
                QCOMPARE(other.translate({at(step)}, 1, 2), kErrSuccess);
            } else if (step == "bundo") {
                QCOMPARE(other.undo(), kErrSuccess);
            } else {
                QFAIL(qPrintable("unknown step " + step));
            }
        }
        QCOMPARE(doc.isContentChanged(), changed);
        QCOMPARE(other.isContentChanged(), otherChanged);
    }

    // Undo and redo of a move put back the very bits of each matrix (signed zeros, translations
    // that the move's addition rounded), whether the shapes share one linear part or not; so does
    // a change that one shape refuses. Three shapes placed by the row's matrices (six numbers
    // each), and a fourth whose matrix overflows at the refused scale.
    void undoPutsBackTheVeryMatrixBits_data()
    {
        QTest::addColumn<QVector<double>>("matrices");
        QTest::addColumn<double>("dx");
        QTest::addColumn<double>("dy");
        const double z = -0.0;
        const double c = std::cos(0.5), sn = std::sin(0.5);
        QTest::newRow("unturned") << QVector<double> {1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 30, 0, 1, 0, 0, 1, 60, 0} << 1.0
                                  << 2.0;
        QTest::newRow("signed zero translations")
            << QVector<double> {1, 0, 0, 1, z, z, 1, 0, 0, 1, 0, z, 1, 0, 0, 1, z, 0} << 1.0 << 1.0;
        QTest::newRow("moved by signed zeros")
            << QVector<double> {1, 0, 0, 1, z, 0, 1, 0, 0, 1, 0, z, 1, 0, 0, 1, 5, 5} << z << 0.0;
        QTest::newRow("signed zero in a linear part")
            << QVector<double> {1, 0, 0, 1, 0, 0, 1, z, 0, 1, 30, 0, 1, 0, 0, 1, 60, 0} << 1.0 << 2.0;
        QTest::newRow("last one turned") << QVector<double> {1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 30, 0, c, sn, -sn, c, 60, 0}
                                         << 0.1 << 0.2;
        QTest::newRow("first one scaled")
            << QVector<double> {2, 0, 0, 2, 0, 0, 1, 0, 0, 1, 30, 0, 1, 0, 0, 1, 60, 0} << 0.1 << 0.2;
        QTest::newRow("translations the move rounds")
            << QVector<double> {1, 0, 0, 1, 0.1, 1e16, 1, 0, 0, 1, 1e-300, 3, 1, 0, 0, 1, -7e15, 0.7} << 0.3 << 0.7;
    }
    void undoPutsBackTheVeryMatrixBits()
    {
        QFETCH(QVector<double>, matrices);
        QFETCH(double, dx);
        QFETCH(double, dy);
        DocEntity doc;
        ShapeList shapes;
        std::vector<Matrix2dConcept<double>> original;
        for (int i = 0; i < 3; ++i) {
            const double* m = matrices.constData() + 6 * i;
            original.emplace_back(m[0], m[1], m[2], m[3], m[4], m[5]);
            shapes.push_back(rectangle());
            QCOMPARE(shapes.back()->changeMatrix(original.back()), kErrSuccess);
        }
        ShapePtr refusing = rectangle();
        QCOMPARE(refusing->scaleEx(1e150, 1, PointF2d(0, 0)), kErrSuccess);
        shapes.push_back(refusing);
        original.push_back(refusing->getMatrix());
        QCOMPARE(doc.addShape(shapes), kErrSuccess);
        const auto sameBits = [](const ShapeList& list, const std::vector<Matrix2dConcept<double>>& want) {
            for (size_t i = 0; i < list.size(); ++i)
                if (std::memcmp(list[i]->getMatrix().m, want[i].m, sizeof(want[i].m)) != 0)
                    return false;
            return true;
        };
        // What each shape's own move gives.
        std::vector<Matrix2dConcept<double>> moved;
        for (const ShapePtr& s : shapes) {
            const ShapePtr copy = s->clone(true);
            QCOMPARE(copy->translate(dx, dy), kErrSuccess);
            moved.push_back(copy->getMatrix());
        }

        QCOMPARE(doc.translate(shapes, dx, dy), kErrSuccess);
        QVERIFY(sameBits(shapes, moved));
        QCOMPARE(doc.undo(), kErrSuccess);
        QVERIFY(sameBits(shapes, original));
        QCOMPARE(doc.redo(), kErrSuccess);
        QVERIFY(sameBits(shapes, moved));
        QCOMPARE(doc.undo(), kErrSuccess);
        QVERIFY(sameBits(shapes, original));

        // A part of them, in another order.
        QCOMPARE(doc.translate({shapes[2], shapes[0]}, dx, dy), kErrSuccess);
        QVERIFY(sameBits({shapes[0], shapes[2]}, {moved[0], moved[2]}));
        QCOMPARE(doc.undo(), kErrSuccess);
        QVERIFY(sameBits(shapes, original));

        // The last one refuses: the three before it get their very matrices back.
        QVERIFY(doc.scale(shapes, 1e200, 1, PointF2d(0, 0)) != kErrSuccess);
        QVERIFY(sameBits(shapes, original));
    }

    void shapeShearRefusesUnusableFactors_data()
    {
        QTest::addColumn<double>("tx");
        QTest::addColumn<double>("ty");
        QTest::newRow("nan") << std::numeric_limits<double>::quiet_NaN() << 0.0;
        QTest::newRow("infinite") << 0.0 << -std::numeric_limits<double>::infinity();
        QTest::newRow("beyond 1e6") << 1.5e6 << 0.0;
        // What tan() gives at 90 degrees in single precision.
        QTest::newRow("float tan 90") << double(std::tan(float(90 * (kPi / 180)))) << 0.0;
        QTest::newRow("float tan 270") << 0.0 << double(std::tan(float(270 * (kPi / 180))));
    }
    void shapeShearRefusesUnusableFactors()
    {
        QFETCH(double, tx);
        QFETCH(double, ty);
        ShapePtr r = rectangle();
        QVERIFY(r->shearEx(tx, ty, PointF2d(10, 0)) != kErrSuccess);
        QVERIFY(sameRect(rangeOf(*r), QRectF(0, 0, 20, 10), 1e-6));
        // Just inside the limit a lean still works.
        QCOMPARE(r->shearEx(0.5, 0, PointF2d(10, 0)), kErrSuccess);
        QVERIFY(sameRect(rangeOf(*r), QRectF(0, 0, 25, 10), 1e-6));
    }
};

QUORIX_TEST_MAIN(TestDocTransforms)
#include "tst_doc_transforms.moc"
