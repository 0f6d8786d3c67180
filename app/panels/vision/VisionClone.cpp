/*
 * Runs a vision marking pass: a camera still goes to the module, each workpiece found gets a
 * tagged copy of the design, the caller marks the copies, and they are deleted again. Copies and
 * design share one document and are told apart only by the user-data key, so a copy must carry it
 * before it is added. markPass clears old copies before it collects the design and hides the
 * design only while the marking is being started.
 */
#include "VisionClone.h"

#include "CameraMgr.h"
#include "Vision.h"
#include "VisionApi.h"
#include "canvas/items/DrawSettings.h"
#include "canvas/items/ObjectListLink.h"
#include "shape/ShapeEntity.h"
#include "utils/Logger.h"
#include "widgets/controls/CMessageBox.h"
#include "widgets/controls/DialogAnswerHook.h"
#include "zurDI/ZurDoc.h"

#include <QCoreApplication>
#include <QImage>
#include <QPushButton>

#include <cmath>
#include <vector>

namespace {

constexpr const char* kLog = "Quorix";
constexpr const char* kCloneKey = "Visionclone";

QString text(const char* source)
{
    return QCoreApplication::translate("VisionClone", source);
}

ShapeList shapesWhere(const std::shared_ptr<ZurDoc>& doc, bool clones)
{
    ShapeList out;
    if (!doc)
        return out;
    for (const ShapePtr& shape : doc->getShapeList()) {
        // Only the presence of the key decides, not its value. With clones true, a shape that has
        // the key gives false != true and is taken; with clones false, a shape without it gives
        // true != false and is taken.
        if (shape && shape->getUserData().isNull(kCloneKey) != clones)
            out.push_back(shape);
    }
    return out;
}

// Keeps the design out of the marking while the copies are marked: "Visible" is the canvas flag,
// "visible" the key the job builder reads. Afterwards each design shape gets its user data back as
// it was, with a "Visible" it carried set to true; a shape that never carried it reads as visible
// already, so the saved document stays as it was.
class DesignHidden {
public:
    DesignHidden(const std::shared_ptr<ZurDoc>& doc, const ShapeList& design)
        : m_doc(doc)
        , m_design(design)
    {
        m_saved.reserve(design.size());
        for (const ShapePtr& shape : m_design) {
            // Entry i belongs to shape i of the design, and the destructor relies on that pairing,
            // so the list must not change while this object lives.
            m_saved.push_back(shape->getUserData());
            Variant hidden = shape->getUserData();
            hidden.set("Visible", false);
            hidden.set("visible", false);
            shape->changeUserData(hidden);
        }
    }
    // Being a destructor, this gives the design back even when the marking throws. The copies then
    // stay in the document until the next pass removes them.
    ~DesignHidden()
    {
        ShapeList shown;
        for (size_t i = 0; i < m_design.size(); ++i) {
            Variant restored = m_saved[i];
            // Preset to true so that a missing key counts as visible. Of three shapes saved with
            // "Visible" false, true and absent, the first is set to true and announced, the second
            // stays true, and the third stays without the key.
            bool visible = true;
            if (restored.get("Visible", visible) == kErrSuccess && !visible)
                shown.push_back(m_design[i]);
            if (restored.contains("Visible"))
                restored.set("Visible", true);
            m_design[i]->changeUserData(restored);
        }
        // The canvas shows again what was hidden there.
        if (!shown.empty() && m_doc)
            m_doc->notifyShapeChanged(shown);
    }
    DesignHidden(const DesignHidden&) = delete;
    DesignHidden& operator=(const DesignHidden&) = delete;

private:
    // Held by reference, so the document pointer and the list must outlive this object; in
    // markPass both belong to the enclosing scope.
    const std::shared_ptr<ZurDoc>& m_doc;
    const ShapeList& m_design;
    std::vector<Variant> m_saved;
};

} // namespace

namespace visionclone {

ShapeList collectClones(const std::shared_ptr<ZurDoc>& doc)
{
    return shapesWhere(doc, true);
}

QPointF turned(float degrees, float x, float y)
{
    // A positive angle turns the x axis towards the y axis: 90 degrees takes (10, 0) to (0, 10),
    // apart from rounding.
    const float rad = static_cast<float>(degrees * 3.141592653589793 / 180.0);
    const float c = std::cos(rad);
    const float s = std::sin(rad);
    return QPointF(c * x - s * y, s * x + c * y);
}

ShapeList addTaggedCopies(const std::shared_ptr<ZurDoc>& doc, const ShapeList& source, const QPointF& centre,
                          float degrees)
{
    const ShapeList copies = source.clone(false);
    if (copies.empty())
        return copies;
    // Copies listed with the design, each named anew.
    ObjectNamer names(doc.get());
    for (const ShapePtr& copy : copies) {
        names.nameCopy(*copy);
        Variant data = copy->getUserData();
        // Tagged before addShape, so a copy is at no moment in the document looking like a design
        // shape.
        data.set(kCloneKey, "true");
        copy->changeUserData(data);
    }
    doc->addShape(copies);
    // The move comes before the turn. Turning first can change the bounding range of an uneven
    // shape, and putting that new centre on the target would shift the copy off the workpiece.
    doc->translateTo(copies, centre.x(), centre.y());
    doc->rotate(copies, degrees);
    return copies;
}

void showBox(QMessageBox::Icon icon, QWidget* parent, const QString& title, const QString& message)
{
    QMessageBox box(icon, title, message, QMessageBox::Ok, parent);
    // Armed before exec, which blocks until the box is answered. The function refers to the local
    // box and is valid only while that exists.
    DialogAnswerHook::armMessage(&box, [&box] { return box.text(); }, {{CMessageBox::Ok, box.button(QMessageBox::Ok)}});
    box.exec();
}

PassResult markPass(const std::shared_ptr<ZurDoc>& doc, const std::function<bool()>& markCopies)
{
    if (!doc)
        return PassResult::Missed;
    CameraMgr& camera = CameraMgr::getInstance();
    // The lights are switched before the capture because the still is taken under them.
    camera.switchLightA(true);
    camera.switchLightB(false);
    camera.switchGalvoLight(false, false);
    QImage still;
    if (!camera.captureSync(still, false)) {
        showBox(QMessageBox::Information, nullptr, text(QT_TRANSLATE_NOOP("VisionClone", "提示")),
                text(QT_TRANSLATE_NOOP("VisionClone", "获取相机图像失败")));
        return PassResult::Missed;
    }

    Vision* vision = Vision::getInstance();
    // locate takes no picture of its own, so the still has to be handed over first.
    vision->setImage(still);
    QList<VisionMatch> matches;
    if (!vision->locate(matches, true)) {
        Logger::write(Logger::Error, kLog, "VisionMark2, line:%d MatchTarget error.", __LINE__);
        return PassResult::Missed;
    }
    if (matches.isEmpty()) {
        Logger::write(Logger::Error, kLog, "VisionMark2, line:%d markItems is empty.", __LINE__);
        return PassResult::Missed;
    }
    // Zeros stand in when the module leaves the values alone; of the four only the angle is used
    // below.
    float reference = 0.0f, b = 0.0f, c = 0.0f, d = 0.0f;
    vision->getMatchOffset(&reference, &b, &c, &d);

    // Copies an interrupted pass left behind go first.
    removeVisionClones(doc);
    // Collected once before any copy is added, so each match copies the same shapes and no copy is
    // copied again.
    const ShapeList design = collectDesignShapes(doc);
    if (design.empty()) {
        showBox(QMessageBox::Warning, nullptr, text(QT_TRANSLATE_NOOP("VisionClone", "提示")),
                text(QT_TRANSLATE_NOOP("VisionClone", "克隆本体不存在或者没有数据 ")));
        return PassResult::Missed;
    }
    const PointF2d centre = design.getRange().center();
    const float cx = static_cast<float>(centre.x());
    const float cy = static_cast<float>(centre.y());
    // Every point p of the design lands at R(t) p + (x, y).
    for (const VisionMatch& match : matches) {
        // With a reference of 30 and a match at -60 degrees, t is 90. A design centre of (10, 0)
        // turns to (0, 10), and a match at (100, 50) puts the copy's centre at (100, 60).
        const float t = reference - match.angle;
        addTaggedCopies(doc, design, turned(t, cx, cy) + QPointF(match.x, match.y), t);
    }
    doc->notifyShapeChanged(ShapeList());

    bool marked = false;
    {
        // The controller takes the job when the marking starts, so the copies may go right after.
        const DesignHidden hidden(doc, design);
        // An empty function gives false and so Refused. The enclosing braces end the hiding as
        // soon as this returns, before the copies are deleted.
        marked = markCopies && markCopies();
    }
    removeVisionClones(doc);
    return marked ? PassResult::Marked : PassResult::Refused;
}

} // namespace visionclone

ShapeList collectDesignShapes(const std::shared_ptr<ZurDoc>& doc)
{
    return shapesWhere(doc, false);
}

void removeVisionClones(const std::shared_ptr<ZurDoc>& doc)
{
    if (!doc)
        return;
    const ShapeList clones = visionclone::collectClones(doc);
    if (!clones.empty())
        doc->delShape(clones);
    // The canvas and the object list are refreshed even when there was no copy to delete. The list
    // may not exist, hence the test.
    doc->notifyShapeChanged(ShapeList());
    if (ObjectListLink* list = ObjectListLink::instance())
        list->refresh();
}
