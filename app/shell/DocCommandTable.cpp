/*
 * Turns an action number into an editing command on the current document. dispatch() looks the
 * number up in kRows together with the road it came in on, checks the row's needs against the
 * host's current document and calls the row's function with a context holding host, number, road
 * and scene. Functions that open a modal dialog and then edit fetch the document again afterwards
 * instead of using the context's handle. Lengths, gaps and array values confirmed in dialogs are
 * kept in one DocCommandMemory shared by all documents, so the next dialog starts from them.
 */
#include "DocCommandTable.h"

#include "CApp.h"
#include "canvas/dialogs/ArrayCircularDialog.h"
#include "canvas/dialogs/ArrayDialog.h"
#include "canvas/dialogs/ArrayRectangleDialog.h"
#include "canvas/dialogs/ConvertDotlineDialog.h"
#include "canvas/dialogs/DocPreviewDialog.h"
#include "canvas/dialogs/FillDialog.h"
#include "canvas/dialogs/OutlineDialog.h"
#include "canvas/dialogs/PenSelectDialog.h"
#include "canvas/dialogs/TextModifyDialog.h"
#include "canvas/items/PathGeometry.h"
#include "canvas/items/ReadableObject.h"
#include "canvas/scene/DocView.h"
#include "canvas/tools/DrawToolInteractive.h"
#include "canvas/tools/ImportTools.h"
#include "core/settings/UiParam.h"
#include "core/translations/Translate.h"
#include "param/DefaultParamMgr.h"
#include "shape/TextEntity.h"
#include "widgets/controls/CInputDialog.h"
#include "widgets/controls/CMessageBox.h"
#include "zurDI/ZurDirMgr.h"
#include "zurDI/ZurDocMgr.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>

#include <cmath>

namespace {

using Ctx = DocCommandContext;
using A = MainActionId;
// onRoad() tests the roads as bits, so one value can place a row on more than one road.
constexpr CommandRoad kMain = CommandRoad::Main;
constexpr CommandRoad kOthers = CommandRoad::Others;
constexpr CommandRoad kBoth = CommandRoad::Both;
// needsMet() checks these before the row's function runs. A row with kNothing gets an empty
// c.scene and must not dereference it; with any other need both c.scene and its document exist
// when the function starts.
constexpr CommandNeeds kNothing = CommandNeeds::Nothing;
constexpr CommandNeeds kDocument = CommandNeeds::Document;
constexpr CommandNeeds kSelectedShapes = CommandNeeds::SelectedShapes;
constexpr CommandNeeds kSelectedRange = CommandNeeds::SelectedRange;
constexpr CommandNeeds kObjects = CommandNeeds::Objects;

// May be null even when a document is open, so every caller tests the view before using it.
DocView* viewOf(const Ctx& c)
{
    return c.scene ? c.scene->docView() : nullptr;
}

// After a modal dialog the tab on top may have changed: its document is looked up again.
DocSceneHandle currentAgain(const Ctx& c)
{
    // A tab without a document gives an empty handle too, so callers need only test the handle
    // before they use scene->doc().
    const DocSceneHandle scene = c.host.currentDoc();
    return scene && scene->doc() ? scene : DocSceneHandle();
}

// A missing scene or document gives an empty list. The reverse is relied on: dashed() and
// gapCommand() test only the list, because a list with shapes in it proves that both scene and
// document exist.
ShapeList selectedShapesOf(const DocSceneHandle& scene)
{
    const ZurDocPtr doc = scene ? scene->doc() : nullptr;
    return doc ? doc->getSelectedShapes() : ShapeList();
}

// ---- Files ---------------------------------------------------------------------------------------

// Open: the main road offers the document and every importable drawing; the others road only
// 3-D models, whose STL files go to the 3-D dialog.
void openFile(Ctx& c)
{
    const QString models = QStringLiteral("(*.stl *.obj)");
    // Linux matches letter case: a document named in capitals is listed too.
    QString filter = Translate::documentFileFilter();
    // The pattern goes in before the last closing parenthesis and so joins the patterns already
    // there: with the extension abc, "Name (*.abc)" becomes "Name (*.abc *.ABC)".
    filter.insert(filter.lastIndexOf(QLatin1Char(')')), QStringLiteral(" *.") + documentExtension().toUpper());
    if (c.road == kMain) {
        // Only what opens is offered: the drawings the document library imports (pictures and 3-D
        // models have no importer behind this command yet). Linux matches letter case, so each
        // pattern is given in capitals too.
        for (const std::string& type : ZurDocMgr::supportDocFileTypes()) {
            // One type is a single string that may hold several patterns separated by spaces:
            // "*.aa *.bb" gives two list entries, and doubled spaces give no empty ones.
            const QStringList patterns = QString::fromStdString(type).split(QLatin1Char(' '), Qt::SkipEmptyParts);
            bool vector = true;
            // One pattern that is not a vector suffix rules out the whole type, because a type
            // becomes one filter entry and cannot be offered in part.
            for (const QString& pattern : patterns)
                vector = vector && isVectorSuffix(QFileInfo(pattern).suffix());
            // Two patterns "*.aa" and "*.bb" append ";; (*.aa *.bb *.AA *.BB)"; Qt starts a new
            // filter entry at each double semicolon.
            if (vector)
                filter += QStringLiteral(";; (%1 %2)")
                              .arg(patterns.join(QLatin1Char(' ')), patterns.join(QLatin1Char(' ')).toUpper());
        }
    } else {
        // The Chinese text is the key under which the translation is looked up in the DocViewDock
        // context, so editing it here would lose the translated label.
        filter
            += QStringLiteral(";;") + QCoreApplication::translate("DocViewDock", "3D文件") + QLatin1Char(' ') + models;
    }
    // The dialog opens in the folder of the current document, or in the general document folder
    // when startFolder() finds none that exists.
    DocPreviewDialog dialog(c.host.dialogParent(), QString(), filter,
                            DocCommandTable::startFolder(c.host.currentDoc()));
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QStringList files = dialog.selectedFiles();
    if (files.isEmpty())
        return;
    // Only the first chosen file is opened, however many the dialog returns.
    const QString file = files.first();
    // The suffix is compared in lower case, so a name ending in .STL takes this way too. Other
    // files chosen on this road, .obj included, go on to openDoc().
    if (c.road == kOthers && QFileInfo(file).suffix().toLower() == QLatin1String("stl")) {
        qDebug() << "strFileName:" << file;
        c.host.open3DDialog(file);
        return;
    }
    c.host.openDoc(file, true);
}

// ---- Clipboard -----------------------------------------------------------------------------------

void cut(Ctx& c)
{
    // The row needs nothing, so c.scene is empty here and the document has to be looked up.
    // Without one the cut is skipped.
    if (const DocSceneHandle scene = currentAgain(c))
        scene->cutSelection();
    // Restarts the numbering of pastes, also when there was no document to cut from: the next
    // paste() hands 1 to the scene, the one after it 2.
    c.host.pasteCount() = 1;
}

// Works like cut() but leaves the selection in place; it also restarts the paste numbering at 1.
void copy(Ctx& c)
{
    if (const DocSceneHandle scene = currentAgain(c))
        scene->copySelection();
    c.host.pasteCount() = 1;
}

// Hands the scene the running number of this paste since the last cut or copy. The row requires a
// document, so c.scene is used without a test.
void paste(Ctx& c)
{
    // A reference to the host's own counter: the increment below has to outlive this call, or
    // successive pastes would all carry the same number.
    int& count = c.host.pasteCount();
    c.scene->paste(nullptr, count);
    ++count;
}

// ---- Fill ----------------------------------------------------------------------------------------

// Fill. The main road starts an unfilled selection from the stored default (else the
// built-in one), and stores what the user confirms; the others road takes a fill off at once and
// otherwise shows the selection's own record.
void fill(Ctx& c)
{
    // When the scene can give no fill record for the selection, the command ends here without a
    // message or a dialog.
    FillDialogParam record;
    if (!c.scene->selectedFillParam(record))
        return;
    // Only the enable flags are cleared; the other layer values go back to the scene as they were
    // read.
    if (c.road == kOthers && record.isFillEnabled()) {
        for (FillLayerParam& layer : record.layers)
            layer.enable = false;
        c.scene->fillSelected(record, record.keepObj);
        return;
    }
    // A selection that is already filled keeps its own values in the dialog. Otherwise the stored
    // default overwrites the record, and applyBuiltInFill() steps in only when reading that
    // default fails.
    if (c.road == kMain && !record.isFillEnabled()) {
        if (DefaultParamMgr::getDefault<FillParam>(record) != kErrSuccess)
            DocCommandTable::applyBuiltInFill(record);
    }
    FillDialog dialog(c.host.dialogParent());
    dialog.setParam(record);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The confirmed values are taken out of the dialog once and used twice, for the fill itself
    // and for the stored default, so the two cannot differ.
    const FillDialogParam confirmed = dialog.getParam();
    const DocSceneHandle scene = currentAgain(c);
    if (!scene)
        return;
    // The default is stored only after this call, so a cancelled dialog or a document that has
    // gone leaves the stored default as it was.
    scene->fillSelected(confirmed, confirmed.keepObj);
    if (c.road == kMain)
        DefaultParamMgr::setDefault<FillParam>(confirmed);
}

// ---- Dialog commands ----------------------------------------------------------------------------

// Dashed line.
void dashed(Ctx& c)
{
    // A reference to the shared memory: the assignments further down are what the dialog shows the
    // next time it opens.
    DocCommandMemory& m = DocCommandTable::memory();
    ConvertDotlineDialog dialog(c.host.dialogParent());
    dialog.setLengths(m.dashLength, m.dashSpace);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // The test that follows is written with negated comparisons so that it also refuses a value
    // that is not a number: NaN > 0 is false and its negation true, while a plain NaN <= 0 would
    // let it pass.
    const float line = dialog.lineLength();
    const float space = dialog.spaceLength();
    // The fields allow nothing else; a dash of no length would never end.
    if (!(line > 0.0f) || !(space >= 0.0f))
        return;
    // Both lengths are remembered before the document is looked up, so they are kept even when
    // there turns out to be nothing to convert.
    m.dashLength = line;
    m.dashSpace = space;
    const DocSceneHandle scene = currentAgain(c);
    // An empty scene handle is allowed here and gives an empty list, so scene is dereferenced
    // below only when it is set.
    const ShapeList shapes = selectedShapesOf(scene);
    if (!shapes.empty())
        scene->doc()->toDotted(shapes, line, space);
}

// The gap of "Remove intersections" and "Auto connect": a positive number of mm.
void gapCommand(Ctx& c)
{
    // One function serves two commands. The action number decides the title, which remembered gap
    // is offered and which document operation runs at the end.
    const bool connect = c.act == idOf(A::AutoConnect);
    // Each command has its own remembered gap. As this is a reference, the assignment after the
    // checks stores the new value for the next time.
    float& gap = connect ? DocCommandTable::memory().autoConnectGap : DocCommandTable::memory().crossGap;
    CInputDialog::InputSet set;
    set.title = connect ? QCoreApplication::translate("DocViewDock", "Auto connect")
                        : QCoreApplication::translate("DocViewDock", "Remove intersections");
    set.hint = QCoreApplication::translate("DocViewDock", "Please input space");
    // Three decimals are shown: a gap of 0.05 appears as 0.050.
    set.text = QString::number(gap, 'f', 3);
    QString text;
    // Only the result 2 counts as confirmed input; with any other the command ends and the
    // remembered gap stays.
    if (CInputDialog::getInput(set, &text, c.host.dialogParent()) != 2)
        return;
    bool ok = false;
    // QString reads numbers in the C locale, whatever the system's language: "0.25" is accepted,
    // while "0,25" sets ok to false and ends the command without a change.
    const float value = text.trimmed().toFloat(&ok);
    if (!ok)
        return;
    // The finite test is needed beside the comparison because Qt reads the words "nan" and "inf"
    // as numbers, and neither of them is less than or equal to zero.
    if (!std::isfinite(value) || value <= 0.0f) {
        // A gap of nothing or less joins or cuts nothing sensible.
        CMessageBox::show(c.host.dialogParent(), Translate::textInvalid(), CMessageBox::titleTip(), CMessageBox::Ok);
        return;
    }
    // Stored only after every check has passed, so refused input never becomes the next proposal.
    gap = value;
    const DocSceneHandle scene = currentAgain(c);
    const ShapeList shapes = selectedShapesOf(scene);
    if (shapes.empty())
        return;
    if (connect)
        scene->doc()->autoConnect(shapes, value);
    else
        scene->doc()->removeCross(shapes, value);
}

// Array with the dialog; array off takes the array off the selection's shapes.
void array(Ctx& c)
{
    // The last confirmed array is shared by both commands: Array offers it in its dialog, Array
    // off sends it to the scene switched off.
    DocCommandMemory& m = DocCommandTable::memory();
    if (c.act == idOf(A::ArrayOff)) {
        // Switching off works on a copy. Clearing enable in the memory itself would make the next
        // Array dialog start from a disabled array.
        ArrayParam off = m.lastArray;
        off.enable = 0;
        // No dialog was opened on this way, so the context's scene is still the current one and
        // need not be looked up again.
        c.scene->arraySelected(off, true);
        return;
    }
    ArrayDialog dialog(c.host.dialogParent());
    dialog.setSerialLockHidden(true);
    dialog.setParam(m.lastArray);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // Remembered before the document is looked up, so the values survive when no document is left
    // to take them.
    m.lastArray = dialog.getParam();
    if (const DocSceneHandle scene = currentAgain(c))
        scene->arraySelected(m.lastArray, dialog.isInnerArray());
}

// Rectangular and circular arrays: real copies.
void quickArray(Ctx& c)
{
    // Both dialogs fill the same parameter type, so a single call at the end serves them. Unlike
    // in array(), the values are not remembered.
    ArrayParam param;
    if (c.act == idOf(A::RectangularArray)) {
        ArrayRectangleDialog dialog(c.host.dialogParent());
        if (dialog.exec() != QDialog::Accepted)
            return;
        param = dialog.getParam();
    } else {
        ArrayCircularDialog dialog(c.host.dialogParent());
        if (dialog.exec() != QDialog::Accepted)
            return;
        param = dialog.getParam();
    }
    // The second argument is fixed to false here, where array() passes the inner-array choice of
    // its dialog.
    if (const DocSceneHandle scene = currentAgain(c))
        scene->arraySelected(param, false);
}

// Contour offset (Offset, and ContourOfTexts from the top edit toolbar's contour menu).
void contour(Ctx& c)
{
    OutlineDialog dialog(c.host.dialogParent());
    // The range includes 0, so the user can confirm an offset of 0; the test below then ends the
    // command without a change.
    dialog.setOffsetRange(0, 9.99, 100);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const float offset = dialog.offset();
    if (!(offset > 0.0f))
        return;
    const int sides = dialog.contourMode();
    const int joint = dialog.cornerType();
    // The second argument is the only thing in which the two commands differ here: true for
    // Offset, false for ContourOfTexts.
    if (const DocSceneHandle scene = currentAgain(c))
        scene->contourSelected(offset, c.act == idOf(A::Offset), 0, joint, sides);
}

// The result of exec() is not used: whatever the dialog does to the scene, it does itself through
// the handle it is given.
void selectByPen(Ctx& c)
{
    PenSelectDialog dialog(c.host.dialogParent());
    dialog.setDocScene(c.scene);
    dialog.exec();
}

// ---- Change text -----------------------------------------------------------------------------------

// The content of an object shown from a text, bar code or 2-D code; false for other objects.
bool contentOf(const QSharedPointer<InteractiveObject>& object, QString& out)
{
    // The object must not be null, because the second attempt dereferences it. The readable
    // interface is tried first; setContentOf() keeps the same order, so a text is written back to
    // the place it was read from.
    if (const auto* readable = dynamic_cast<const ReadableObject*>(object.data())) {
        out = readable->contentText();
        return true;
    }
    // A missing shape simply fails this cast, and the object counts as having no text.
    if (const auto entity = std::dynamic_pointer_cast<VeriableEntity>(object->sdk_shape())) {
        out = QString::fromStdWString(entity->getContent());
        return true;
    }
    return false;
}

// Writes the text where contentOf() found it. The object must not be null; one without a shape is
// left alone.
void setContentOf(const QSharedPointer<InteractiveObject>& object, const QString& text, ZurDoc& doc)
{
    if (auto* readable = dynamic_cast<ReadableObject*>(object.data())) {
        readable->setContentText(text);
        return;
    }
    const ShapePtr entity = object->sdk_shape();
    if (!entity)
        return;
    // An edited copy through the document, so that the change is in its history.
    const auto copy = std::dynamic_pointer_cast<VeriableEntity>(entity->clone(true));
    // When the copy refuses the text it is dropped, and the document keeps the entity it had.
    if (copy && copy->changeContent(text.toStdWString()) == kErrSuccess)
        doc.editShape(ShapeList {entity}, copy);
}

// Replaces one text by another in the selected objects that show it. The objects are collected
// before the dialog opens, and the list's shared pointers keep them alive while it is open.
void changeText(Ctx& c)
{
    ObjectList kept;
    QString firstText;
    for (const QSharedPointer<InteractiveObject>& object : c.scene->selectedObjects(false)) {
        QString text;
        if (!contentOf(object, text))
            continue;
        // The first object with a text supplies the search text the dialog starts with; objects
        // without one have been skipped already.
        if (kept.empty())
            firstText = text;
        kept.push_back(object);
    }
    if (kept.empty())
        return;
    TextModifyDialog dialog(c.host.dialogParent());
    dialog.setSourceText(firstText);
    if (dialog.exec() != QDialog::Accepted)
        return;
    const QString source = dialog.sourceText();
    const QString changed = dialog.changedText();
    // Both fields must be filled: an empty replacement is refused with a message, so this command
    // cannot blank a text.
    if (source.isEmpty() || changed.isEmpty()) {
        CMessageBox::show(c.host.dialogParent(), Translate::textInvalid(), CMessageBox::titleTip(), CMessageBox::Ok);
        return;
    }
    const DocSceneHandle scene = currentAgain(c);
    if (!scene)
        return;
    // The group object lives until the function returns and so spans every replacement of the loop
    // below.
    DocSceneActionGroup group(scene, kept);
    for (const QSharedPointer<InteractiveObject>& object : kept) {
        // The text is read again and compared as a whole, case included, with what the user
        // confirmed: with the source "A1" an object showing "A1" changes, while "A12" and "a1"
        // stay.
        QString text;
        if (contentOf(object, text) && text == source)
            setContentOf(object, changed, *scene->doc());
    }
}

// ---- Selection -----------------------------------------------------------------------------------

void reverseSelection(Ctx& c)
{
    // The new selection is collected completely before it is set, so the selected flags tested in
    // the loop are still those of the old one. Objects without a shape are left out.
    ObjectList others;
    for (const QSharedPointer<InteractiveObject>& object : c.scene->objects())
        if (object)
            if (const ShapePtr e = object->sdk_shape(); e && !e->isSelected())
                others.push_back(object);
    c.scene->setSelection(others, true);
}

void moveToOrigin(Ctx& c)
{
    c.scene->moveSelectionTo(DocScene::moveToOriginTarget());
}

// ---- Keyboard edits ----------------------------------------------------------------------------

// Moves by the small (KeyMoveUp to KeyMoveRight) or large (KeyMoveUpCoarsely to KeyMoveRightCoarsely)
// step: up, down, left, right. The canvas's y axis points up.
void keyboardMove(Ctx& c)
{
    const UiParam p = UiParam::get();
    // The eight move ids must stay consecutive and in the order named above, since k is a plain
    // distance from KeyMoveUp. KeyMoveLeftCoarsely gives k = 6: not below 4, so the large step,
    // and 6 % 4 = 2 picks dx = -1 and dy = 0.
    const int k = c.act - idOf(A::KeyMoveUp);
    const float step = k < 4 ? p.keyboardSmallMoveStep : p.keyboardLargeMoveStep;
    // Unit directions indexed by up, down, left, right; both step sizes share them through the
    // remainder by 4.
    static const int dx[4] = {0, 0, -1, 1};
    static const int dy[4] = {1, -1, 0, 0};
    c.scene->moveSelectedBy(step * dx[k % 4], step * dy[k % 4]);
}

// Turns the selection to the angle, not by it: pressing twice ends at the same angle.
void keyboardRotate(Ctx& c)
{
    // Clockwise is the negative direction: a setting of 15 turns the selection to -15 for
    // clockwise and to 15 for anticlockwise.
    const float r = UiParam::get().keyboardRotate;
    c.scene->rotateSelectionTo(c.act == idOf(A::KeyRotateClockwise) ? -r : r);
}

// Scales the selection by a percentage of its present size, so repeated presses multiply, unlike
// keyboardRotate().
void keyboardScale(Ctx& c)
{
    bool ok = false;
    const QRectF range = c.scene->selectionBoundingRect(&ok);
    if (!ok)
        return;
    // The setting is a percentage: 10 gives k = 0.1 and the factors 1.1 and 0.9. Up and down do
    // not cancel out: a width of 100 grows to 110 and then shrinks to 99.
    const float k = UiParam::get().keyboardScale / 100.0f;
    const float factor = c.act == idOf(A::KeyScaleUp) ? 1.0f + k : 1.0f - k;
    // Only the size of the scaled rectangle is used; where the resized selection ends up is
    // decided by the scene.
    c.scene->resizeSelectionTo(scaledRect(range, factor, factor, nullptr).size());
}

// ---- View ----------------------------------------------------------------------------------------

void fitSelection(Ctx& c)
{
    // The range counts only when ok comes back true; without a range or a view the display stays
    // as it is.
    bool ok = false;
    const QRectF r = c.scene->selectionBoundingRect(&ok);
    if (DocView* view = viewOf(c); view && ok)
        view->fitRect(r, 20);
}

// Like fitSelection(), but measured over all objects of the scene, whatever is selected.
void fitAll(Ctx& c)
{
    bool ok = false;
    const QRectF r = c.scene->boundingRectOf(c.scene->objects(), &ok);
    if (DocView* view = viewOf(c); view && ok)
        view->fitRect(r, 20);
}

// The clip types 1 to 4 of the scene follow the order of the four boolean commands.
void stylingSelected(Ctx& c)
{
    // Intersect gives 0 + 1 = 1 and the last of the four gives 4, which holds only while their ids
    // stay consecutive.
    c.scene->stylingSelected(c.act - idOf(A::Intersect) + 1);
}

// Sorts the document's whole shape list, not just the selection. The four rows using it pass
// positive values for the sweeps from the bottom left and negative ones from the top right;
// exchanging the sizes 1.0 and 0.4 switches between a vertical and a sideways sweep.
void sortShapes(Ctx& c, float a, float b)
{
    const ZurDocPtr doc = c.scene->doc();
    doc->sortShape(doc->getShapeList(), a, b);
}

// clang-format off
const std::vector<DocCommand> kRows = {
    // Files
    {A::NewFile, A::KeyNewFile, kBoth, kNothing, "New file", [](Ctx& c) { c.host.openDoc(QString(), true); }},
    {A::OpenFile, A::KeyOpenFile, kMain, kNothing, "Open file", &openFile},
    {A::OpenFile, A::KeyOpenFile, kOthers, kNothing, "Open file (3D models)", &openFile},
    {A::SaveFile, A::KeySaveFile, kBoth, kNothing, "Save file", [](Ctx& c) { c.host.save(); }},
    {A::SaveFileAs, A::KeySaveFileAs, kBoth, kNothing, "SaveAs file", [](Ctx& c) { c.host.saveAs(); }},
    {A::CloseFile, A::None, kBoth, kDocument, "Close file", [](Ctx& c) { c.host.closeDoc(QString::fromStdString(c.scene->uuid())); }},
    // Clipboard and history
    {A::Cut, A::KeyCut, kBoth, kNothing, "Cut", &cut},
    {A::Copy, A::KeyCopy, kBoth, kNothing, "Copy", &copy},
    {A::Paste, A::KeyPaste, kBoth, kDocument, "Paste", &paste},
    {A::Redo, A::KeyRedo, kBoth, kDocument, "Redo", [](Ctx& c) { c.scene->redo(); }},
    {A::Undo, A::KeyUndo, kBoth, kDocument, "Undo", [](Ctx& c) { c.scene->undo(); }},
    // Structure: "Combine" groups, "Group" combines, as the commands have always done.
    {A::Combine, A::KeyCombine, kBoth, kDocument, "Combine", [](Ctx& c) { c.scene->groupSelected(); }},
    {A::Split, A::KeySplit, kBoth, kDocument, "Split", [](Ctx& c) { c.scene->breakUpSelected(); }},
    {A::Group, A::KeyGroup, kBoth, kDocument, "Group", [](Ctx& c) { c.scene->combineSelected(); }},
    {A::UnGroup, A::KeyUnGroup, kBoth, kDocument, "UnGroup", [](Ctx& c) { c.scene->breakUpShapes(); }},
    {A::Fill, A::KeyFill, kMain, kDocument, "Fill", &fill},
    {A::Fill, A::KeyFill, kOthers, kDocument, "Fill (switch off)", &fill},
    {A::Show, A::None, kBoth, kDocument, "Show", [](Ctx& c) { c.scene->setSelectedVisible(true); }},
    {A::Hide, A::None, kBoth, kDocument, "Hide", [](Ctx& c) { c.scene->setSelectedVisible(false); }},
    // Conversions of the selected shapes
    {A::ConvertToBezier, A::KeyConvertToBezier, kBoth, kSelectedShapes, "Convert to Bezier",
     [](Ctx& c) { c.scene->doc()->toBezier(selectedShapesOf(c.scene)); }},
    {A::ConvertToDashedLine, A::None, kBoth, kSelectedShapes, "Convert to dotline", &dashed},
    {A::SplitText, A::None, kBoth, kSelectedShapes, "Split text", [](Ctx& c) { c.scene->doc()->splitText(selectedShapesOf(c.scene)); }},
    {A::Offset, A::None, kOthers, kDocument, "Offset", &contour},
    {A::ContourOfTexts, A::None, kOthers, kDocument, "Contour of texts", &contour},
    {A::Array, A::None, kBoth, kSelectedShapes, "Array", &array},
    {A::ArrayOff, A::None, kBoth, kSelectedShapes, "Array off", &array},
    {A::RemoveIntersections, A::None, kBoth, kSelectedShapes, "Remove intersections", &gapCommand},
    {A::AutoConnect, A::None, kBoth, kSelectedShapes, "Auto connect", &gapCommand},
    // Variable data
    {A::SerialNumberIncrease, A::None, kBoth, kDocument, "Serial number increase", [](Ctx& c) { c.scene->doc()->sequenceStepNext(ShapeList(), 1); }},
    {A::SerialNumberDecrease, A::None, kBoth, kDocument, "Serial number decrease", [](Ctx& c) { c.scene->doc()->sequenceStepPrevious(ShapeList(), 1); }},
    {A::SerialNumberReset, A::None, kBoth, kDocument, "Serial number reset", [](Ctx& c) { c.scene->doc()->sequenceReset(ShapeList()); }},
    {A::ChangeText, A::None, kBoth, kDocument, "Change text", &changeText},
    // Selection and flags
    {A::SelectAll, A::KeySelectAll, kBoth, kDocument, "Select all", [](Ctx& c) { c.scene->selectAll(); }},
    {A::ReverseSelection, A::KeyReverseSelection, kBoth, kDocument, "Reverse selection", &reverseSelection},
    {A::RemoveSelection, A::KeyRemoveSelection, kBoth, kDocument, "Remove selection",
     [](Ctx& c) {
         // In the node-edit tool Delete removes the current node, not its shape.
         if (!DrawToolInteractive::instance()->removeCurrentNode())
             c.scene->removeSelectedObjects();
     }},
    {A::SelectByPen, A::None, kBoth, kDocument, "Select graphic by pen number", &selectByPen},
    {A::LockSelection, A::None, kBoth, kDocument, "Lock selection", [](Ctx& c) { c.scene->lockObjects(c.scene->selectedObjects(false)); }},
    {A::UnlockSelection, A::None, kBoth, kDocument, "Unlock selection", [](Ctx& c) { c.scene->unlockObjects(c.scene->selectedObjects(true)); }},
    {A::UnlockAll, A::None, kBoth, kDocument, "Unlock all", [](Ctx& c) { c.scene->unlockAll(); }},
    {A::MoveToOrigin, A::KeyMoveToOrigin, kBoth, kDocument, "Move Shape to Origin", &moveToOrigin},
    {A::HorizontalMirror, A::None, kBoth, kDocument, "Horizontal mirror", [](Ctx& c) { c.scene->mirrorSelected(false, true); }},
    {A::VerticalMirror, A::None, kBoth, kDocument, "Vertical mirror", [](Ctx& c) { c.scene->mirrorSelected(true, false); }},
    {A::ShowPaths, A::None, kBoth, kNothing, "Show or hide paths",
     [](Ctx& c) { for (const DocSceneHandle& s : c.host.docList()) if (s) s->refreshObjects(); }},
    // View
    {A::ZoomIn, A::None, kBoth, kDocument, "Zoom in", [](Ctx& c) { if (DocView* v = viewOf(c)) v->zoomIn(); }},
    {A::ZoomOut, A::None, kBoth, kDocument, "Zoom out", [](Ctx& c) { if (DocView* v = viewOf(c)) v->zoomOut(); }},
    {A::ViewWorkspace, A::None, kBoth, kDocument, "View workspace", [](Ctx& c) { if (DocView* v = viewOf(c)) v->zoomArea(); }},
    {A::ViewSelection, A::None, kBoth, kSelectedRange, "View selected objects in maximum view", &fitSelection},
    {A::ViewAll, A::None, kBoth, kObjects, "View all objects in maximum view", &fitAll},
    // Alignment (the scene's alignment types)
    {A::AlignLeft, A::None, kBoth, kDocument, "Align left", [](Ctx& c) { c.scene->alignSelected(kAlignLeft); }},
    {A::AlignRight, A::None, kBoth, kDocument, "Align right", [](Ctx& c) { c.scene->alignSelected(kAlignRight); }},
    {A::AlignTop, A::None, kBoth, kDocument, "Align top", [](Ctx& c) { c.scene->alignSelected(kAlignTop); }},
    {A::AlignBottom, A::None, kBoth, kDocument, "Align bottom", [](Ctx& c) { c.scene->alignSelected(kAlignBottom); }},
    {A::AlignCenter, A::None, kBoth, kDocument, "Align center", [](Ctx& c) { c.scene->alignSelected(kAlignCenter); }},
    {A::DistributeVertically, A::None, kBoth, kDocument, "Vertical distribution", [](Ctx& c) { c.scene->alignSelected(kDistributeVertical); }},
    {A::DistributeHorizontally, A::None, kBoth, kDocument, "Horizontal distribution", [](Ctx& c) { c.scene->alignSelected(kDistributeHorizontal); }},
    {A::AlignVerticalCenters, A::None, kBoth, kDocument, "Vertical alignment", [](Ctx& c) { c.scene->alignSelected(kAlignVertical); }},
    {A::AlignHorizontalCenters, A::None, kBoth, kDocument, "Horizontal alignment", [](Ctx& c) { c.scene->alignSelected(kAlignHorizontal); }},
    // Order sweeps over all shapes
    {A::ArrangeBottomLeftUpwards, A::None, kBoth, kDocument, "Arrange from the bottom left corner upwards", [](Ctx& c) { sortShapes(c, 1.0f, 0.4f); }},
    {A::ArrangeTopRightDownwards, A::None, kBoth, kDocument, "Arrange from the top right corner downwards", [](Ctx& c) { sortShapes(c, -1.0f, -0.4f); }},
    {A::ArrangeTopRightLeftwards, A::None, kBoth, kDocument, "Arrange from the top right corner to the left", [](Ctx& c) { sortShapes(c, -0.4f, -1.0f); }},
    {A::ArrangeBottomLeftRightwards, A::None, kBoth, kDocument, "Arrange from the bottom left corner to the right", [](Ctx& c) { sortShapes(c, 0.4f, 1.0f); }},
    // Size lock, booleans, scaling, quick arrays
    {A::LockSize, A::None, kBoth, kDocument, "Lock width and height", [](Ctx& c) { c.scene->lockSizeObjects(c.scene->selectedObjects(false)); }},
    {A::UnlockSize, A::None, kBoth, kDocument, "Unlock width and height", [](Ctx& c) { c.scene->unlockSizeObjects(c.scene->selectedObjects(false)); }},
    {A::Intersect, A::None, kOthers, kDocument, "Intersect", [](Ctx& c) { stylingSelected(c); }},
    {A::Union, A::None, kOthers, kDocument, "Union", [](Ctx& c) { stylingSelected(c); }},
    {A::ExcludeTop, A::None, kOthers, kDocument, "Exclude top", [](Ctx& c) { stylingSelected(c); }},
    {A::ExcludeIntersection, A::None, kOthers, kDocument, "Exclude intersection", [](Ctx& c) { stylingSelected(c); }},
    {A::EnlargeSelection, A::None, kMain, kDocument, "Enlarge selection", [](Ctx& c) { c.scene->enlargeSelection(); }},
    {A::ShrinkSelection, A::None, kMain, kDocument, "Shrink selection", [](Ctx& c) { c.scene->shrinkSelection(); }},
    {A::RectangularArray, A::None, kOthers, kDocument, "Rectangular array", &quickArray},
    {A::CircularArray, A::None, kOthers, kDocument, "Circular array", &quickArray},
    // Keyboard: moves (small, then large steps), turns and scaling
    {A::None, A::KeyMoveUp, kBoth, kDocument, "Shape Move Up", &keyboardMove},
    {A::None, A::KeyMoveDown, kBoth, kDocument, "Shape Move down", &keyboardMove},
    {A::None, A::KeyMoveLeft, kBoth, kDocument, "Shape Move left", &keyboardMove},
    {A::None, A::KeyMoveRight, kBoth, kDocument, "Shape Move right", &keyboardMove},
    {A::None, A::KeyMoveUpCoarsely, kBoth, kDocument, "Shape Move Up coarsely", &keyboardMove},
    {A::None, A::KeyMoveDownCoarsely, kBoth, kDocument, "Shape Move down coarsely", &keyboardMove},
    {A::None, A::KeyMoveLeftCoarsely, kBoth, kDocument, "Shape Move left coarsely", &keyboardMove},
    {A::None, A::KeyMoveRightCoarsely, kBoth, kDocument, "Shape Move right coarsely", &keyboardMove},
    {A::None, A::KeyRotateClockwise, kBoth, kDocument, "Shape rotate clockwise", &keyboardRotate},
    {A::None, A::KeyRotateAnticlockwise, kBoth, kDocument, "Shape rotate anticlockwise", &keyboardRotate},
    {A::None, A::KeyScaleUp, kMain, kSelectedRange, "Shape zoom in", &keyboardScale},
    {A::None, A::KeyScaleDown, kMain, kSelectedRange, "Shape zoom out", &keyboardScale},
};
// clang-format on

bool onRoad(const DocCommand& row, CommandRoad road)
{
    // The casts are there because a scoped enumeration does not convert to a number by itself. One
    // shared bit is enough for a match.
    return (static_cast<uint8_t>(row.road) & static_cast<uint8_t>(road)) != 0;
}

} // namespace

// The table is constant once built, so references to it and the row pointers handed out by find()
// stay valid while the program runs.
const std::vector<DocCommand>& DocCommandTable::rows()
{
    return kRows;
}

// Accepts the menu id or the shortcut id of a row, and the first match wins. OpenFile and Fill
// have two rows each, which only the road tells apart, so two rows with the same id must not share
// a road.
const DocCommand* DocCommandTable::find(int act, CommandRoad road)
{
    // Zero is no command and has to be refused before the search, because rows lacking a menu id
    // or a shortcut hold A::None in that place.
    if (act == 0)
        return nullptr;
    for (const DocCommand& row : kRows)
        if ((idOf(row.id) == act || idOf(row.shortcutId) == act) && onRoad(row, road))
            return &row;
    return nullptr;
}

bool DocCommandTable::needsMet(const DocCommand& row, const DocSceneHandle& scene)
{
    // Tested before the scene, because commands such as New file must work with no document open.
    if (row.needs == CommandNeeds::Nothing)
        return true;
    // Past this point scene and document exist, which the cases below and the row functions rely
    // on.
    if (!scene || !scene->doc())
        return false;
    switch (row.needs) {
    case CommandNeeds::SelectedShapes:
        return !scene->doc()->getSelectedShapes().empty();
    case CommandNeeds::SelectedRange: {
        // Only the flag matters here; the rectangle itself is thrown away.
        bool ok = false;
        scene->selectionBoundingRect(&ok);
        return ok;
    }
    case CommandNeeds::Objects:
        return !scene->objects().empty();
    // Reached by CommandNeeds::Document, which the test above has already met. A new kind of need
    // without its own case would count as met here.
    default:
        return true;
    }
}

// True means that the row's function was called, not that anything changed: a cancelled dialog
// also gives true. False means no row for this number on this road, or a need that is not met.
bool DocCommandTable::dispatch(DocCommandHost& host, int act, CommandRoad road)
{
    const DocCommand* row = find(act, road);
    if (!row)
        return false;
    // A local handle, so the reset below empties only what the row's function will see and leaves
    // the host's document alone.
    DocSceneHandle scene = host.currentDoc();
    if (!needsMet(*row, scene))
        return false;
    if (row->needs == CommandNeeds::Nothing)
        scene.reset(); // such rows look the document up themselves where they use one
    // The number is passed on exactly as it came in, menu id or shortcut id. Shared functions such
    // as array() and gapCommand() compare it with a menu id, which suffices because their rows
    // have no shortcut; giving them one means testing that id as well.
    DocCommandContext context {host, act, road, scene};
    row->action(context);
    return true;
}

// Created at the first call and kept until the program ends. Callers get a reference, so what they
// write is seen by the next command, in whatever document that runs.
DocCommandMemory& DocCommandTable::memory()
{
    static DocCommandMemory values;
    return values;
}

// Assigns fresh values to the same object, so references obtained from memory() earlier stay valid
// and see the defaults.
void DocCommandTable::resetMemory()
{
    memory() = DocCommandMemory();
}

// Sets the first layer and the two outline flags only; further layers and values not named here
// keep what the caller's record holds. The record must have at least one layer.
void DocCommandTable::applyBuiltInFill(FillParam& fill)
{
    FillLayerParam& first = fill.layers[0];
    first.enable = true;
    first.type = 1;
    first.calculate = true;
    first.angle = 0.0;
    first.setSpace(0.03);
    fill.outlineEnable = false;
    fill.outlineFirst = false;
}

// Folder in which the open dialog starts. A null scene, a scene without a document and a document
// without a file path all lead to the general document folder.
QString DocCommandTable::startFolder(const DocSceneHandle& scene)
{
    const ZurDocPtr doc = scene ? scene->doc() : nullptr;
    const QString file = doc ? doc->getFilePath().toQString() : QString();
    // The folder is tested, not the file: a document whose file was deleted still leads to its old
    // folder, while a folder that is gone, such as one on a removed drive, falls through to the
    // general one.
    if (!file.isEmpty() && QFileInfo(file).absoluteDir().exists())
        return QFileInfo(file).absolutePath();
    return ZurDirMgr::docPath().toQString();
}
