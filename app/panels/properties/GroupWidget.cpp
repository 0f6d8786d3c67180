/*
 * Hosts a QML page that edits the member shapes of a group and carries values between the two.
 * setObject turns the group's script name into a file, loads it if another page is showing, and
 * emits sigQmlLoadProp, on which the page can request its values. slotQmlGetProp answers a request
 * by setting a property of the named QML item, while slotQmlSetProp and slotQmlStyling change the
 * group. Requests from the page arrive queued, so they act on the group held when they are
 * delivered.
 */
#include "GroupWidget.h"

#include "canvas/dialogs/CFontComboBox.h"
#include "canvas/items/GroupObject.h"
#include "core/context/AppContext.h"
#include "shape/Fonts.h"
#include "shape/ShapeEntity.h"

#include <QCoreApplication>
#include <QDebug>
#include <QDir>
#include <QFileInfo>
#include <QMetaMethod>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QQmlEngine>
#include <QQmlNetworkAccessManagerFactory>
#include <QQuickItem>
#include <QQuickWidget>
#include <QRegularExpression>
#include <QVBoxLayout>

#include <cmath>

namespace {

const char* const kScriptNameKey = "scriptName";

// One value shared by all pages, created on first use. The reference lets the setter write to the
// same string that lookUpScript reads.
QString& programFolderOverride()
{
    static QString folder;
    return folder;
}

// Every request of a QML page is answered as a failure: a page reads and writes the group
// through the page's requests only.
class RefusingNetworkAccessManager : public QNetworkAccessManager {
public:
    using QNetworkAccessManager::QNetworkAccessManager;

protected:
    // The engine expects a reply object for a request, so the address is replaced rather than the
    // request dropped.
    QNetworkReply* createRequest(Operation op, const QNetworkRequest& request, QIODevice* data) override
    {
        Q_UNUSED(request)
        // A scheme nothing serves: the reply fails at once.
        return QNetworkAccessManager::createRequest(op, QNetworkRequest(QUrl(QStringLiteral("refused:"))), data);
    }
};

class RefusingNetworkFactory : public QQmlNetworkAccessManagerFactory {
public:
    // QML may call this from several threads, so the factory keeps no state and makes a new
    // manager, owned by the parent, at each call.
    QNetworkAccessManager* create(QObject* parent) override { return new RefusingNetworkAccessManager(parent); }
};

// Where the QML file of a script name lies.
struct ScriptLookup {
    // Refused is the default, so that an empty return value means refused. Missing is kept apart
    // because setObject clears such a name but leaves a refused one in the group.
    enum Result { Found, Missing, Refused } result = Refused;
    QString path;
};

ScriptLookup lookUpScript(const QString& name)
{
    static const QRegularExpression plainName(QStringLiteral("^[A-Za-z0-9_-]{1,64}$"));
    // Checked before a path is built: a name such as "../x" contains characters outside the
    // pattern and never reaches the file system.
    if (!plainName.match(name).hasMatch())
        return {};
    const QString program
        = programFolderOverride().isEmpty() ? QCoreApplication::applicationDirPath() : programFolderOverride();
    // The order matters for a name present in both folders: the file in component wins.
    for (const char* folder : {"component", "seal"}) {
        const QDir dir(program + QStringLiteral("/res/") + QLatin1String(folder));
        const QFileInfo file(dir.filePath(name + QStringLiteral(".qml")));
        if (!file.exists())
            continue;
        // A link may point anywhere: only a file that really lies in the folder is taken.
        const QString real = file.canonicalFilePath();
        // Both sides are resolved paths, and the added slash keeps a sibling folder out:
        // "res/component2/a.qml" starts with "res/component" but not with "res/component/".
        if (file.isFile() && real.startsWith(dir.canonicalPath() + QLatin1Char('/')))
            return {ScriptLookup::Found, real};
        // An entry that exists but does not qualify ends the search as refused, even if the seal
        // folder holds a usable file of that name.
        return {};
    }
    return {ScriptLookup::Missing, QString()};
}

// Connects the root's signal of that signature to the receiver's method, when the root has it.
QMetaObject::Connection connectSignal(QObject* sender, const char* signal, QObject* receiver, const char* method,
                                      Qt::ConnectionType type)
{
    // Signals declared in QML are known only to the run-time meta object, hence the lookup by
    // text. Signatures must be in normalized form, without spaces; one that is not found gives an
    // empty connection.
    const int from = sender->metaObject()->indexOfSignal(signal);
    const int to = receiver->metaObject()->indexOfMethod(method);
    if (from < 0 || to < 0)
        return {};
    return QObject::connect(sender, sender->metaObject()->method(from), receiver, receiver->metaObject()->method(to),
                            type);
}

QString twoDecimals(double value)
{
    return QString::number(value, 'f', 2);
}

} // namespace

GroupWidget::GroupWidget(QWidget* parent)
    : PropWidget(parent)
{
    setObjectName(QStringLiteral("GroupWidget"));
    resize(202, 506);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    auto* layout = new QVBoxLayout(this);
    layout->setObjectName(QStringLiteral("verticalLayout_9"));
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);
    m_quick = new QQuickWidget(this);
    m_quick->setObjectName(QStringLiteral("quickWidget"));
    m_quick->setResizeMode(QQuickWidget::SizeRootObjectToView);
    // The engine does not take ownership of the factory, so it must outlive every page; a static
    // one does. It is set before the first source is loaded, so no page starts without it.
    static RefusingNetworkFactory refusing;
    m_quick->engine()->setNetworkAccessManagerFactory(&refusing);
    layout->addWidget(m_quick);
    if (AppContext* context = AppContext::instance())
        connect(context, &AppContext::languageChanged, this, &GroupWidget::onNotifyLanguage);

    static const QStringList offered
        = {QStringLiteral("Arial"), QStringLiteral("宋体"), QStringLiteral("楷体"), QStringLiteral("汉仪长宋简")};
    for (const std::shared_ptr<FontEntity>& font : FontMgr::instance()->installedFontList(kFontTrueType)) {
        if (!font)
            continue;
        const QString family = CFontComboBox::familyText(font->displayText());
        // The first installed font of an offered family is taken and later ones are skipped. Both
        // lists grow together, because the QML page sends back a position in m_fontNames that is
        // then used as an index into m_fonts.
        if (offered.contains(family) && !m_fontNames.contains(family)) {
            m_fonts.push_back(font);
            m_fontNames.append(family);
        }
    }
}

GroupWidget::~GroupWidget() = default;

void GroupWidget::setProgramFolderForTests(const QString& folder)
{
    programFolderOverride() = folder;
}

void GroupWidget::applyToObject()
{
}

void GroupWidget::retranslate()
{
}

void GroupWidget::onNotifyLanguage()
{
    retranslate();
}

void GroupWidget::setObject(QSharedPointer<InteractiveObject> object)
{
    // Released first, so that the return below leaves no group held. The old page may stay visible
    // then, but its requests find no object and do nothing.
    m_object.reset();
    const QSharedPointer<GroupObject> group = object.dynamicCast<GroupObject>();
    if (!group || !group->sdk_shape())
        return;
    m_object = group;
    std::wstring stored;
    group->stringUserData(kScriptNameKey, &stored, std::wstring());
    // A group without a script name gets the page called "default", which is looked up like any
    // other.
    const QString name = stored.empty() ? QStringLiteral("default") : QString::fromStdWString(stored);
    const ScriptLookup script = lookUpScript(name);
    if (script.result != ScriptLookup::Found) {
        // A page left from another group must not write to this one.
        unloadPage();
        // A plain name without its file is forgotten; any other name is kept as it came.
        if (script.result == ScriptLookup::Missing)
            group->setStringUserData(kScriptNameKey, std::wstring(), true);
        return;
    }
    const QString uuid = QString::fromStdString(group->sdk_shape()->uuid());
    const QQuickItem* root = m_quick->rootObject();
    // The root carries the uuid and name that loadPage gave it. Selecting the same group again
    // therefore keeps the page; a missing root, as after a failed load, leads to a new attempt.
    if (!root || root->property("uuid").toString() != uuid || root->property("name").toString() != name)
        loadPage(script.path, uuid, name);
    // Must follow loadPage, which connects this signal to the new root. It is also sent to a page
    // that was kept, so that its values are refreshed.
    emit sigQmlLoadProp();
}

void GroupWidget::loadPage(const QString& path, const QString& uuid, const QString& name)
{
    unloadPage();
    m_quick->setSource(QUrl::fromLocalFile(path));
    QQuickItem* root = m_quick->rootObject();
    // A file with QML errors gives no root object. The source stays set in that case, which
    // unloadPage takes into account.
    if (!root)
        return;
    root->setProperty("uuid", uuid);
    root->setProperty("name", name);
    root->setProperty("fonts", m_fontNames);
    // Queued because a request can destroy the page that sent it: a new script name leads through
    // setObject to unloadPage, which must not happen while the page's own handler is running.
    connectSignal(root, "sigQmlSetProp(QString,QString)", this, "slotQmlSetProp(QString,QString)",
                  Qt::QueuedConnection);
    connectSignal(root, "sigQmlGetProp(QString,QString)", this, "slotQmlGetProp(QString,QString)",
                  Qt::QueuedConnection);
    connectSignal(root, "sigQmlStyling(QString,QString,int)", this, "slotQmlStyling(QString,QString,int)",
                  Qt::QueuedConnection);
    m_loadConnection = connectSignal(this, "sigQmlLoadProp()", root, "sigQmlLoadPropImp()", Qt::AutoConnection);
}

void GroupWidget::unloadPage()
{
    disconnect(m_loadConnection);
    if (m_quick->rootObject() || !m_quick->source().isEmpty())
        m_quick->setSource(QUrl());
}

// Needs a held group; slotQmlGetProp checks that first. Some keys are computed here, the others
// are read from the member shape as they are.
QVariant GroupWidget::propertyValue(const QString& shapeName, const QString& key) const
{
    const auto number = [this](const QString& shape, const char* property) {
        return m_object->qmlProperty(shape, QLatin1String(property)).toString().toDouble();
    };
    if (key == QLatin1String("scriptName")) {
        std::wstring stored;
        m_object->stringUserData(kScriptNameKey, &stored, std::wstring());
        return QString::fromStdWString(stored);
    }
    // The border sizes compare a member with its partner: for "Ring" the partner is "RingFix".
    // With widths 10 and 12.5, borderSize is "2.50".
    const QString fix = shapeName + QStringLiteral("Fix");
    if (key == QLatin1String("borderSize"))
        return twoDecimals(number(fix, "width") - number(shapeName, "width"));
    if (key == QLatin1String("lxBorderSize")) {
        const double wf = number(fix, "rectWidth");
        const double hf = number(fix, "rectHeight");
        const double w = number(shapeName, "rectWidth");
        const double h = number(shapeName, "rectHeight");
        // A size that is zero or not a number makes the product 0, and a rectangle of 0 by 0 would
        // divide by zero below.
        if (wf * hf * w * h <= 0.1)
            return QStringLiteral("0.01");
        // Each term is the distance from a corner of the rectangle to its diagonal. For 40 by 30
        // outside and 20 by 15 inside: 1200 / 50 - 300 / 25 = 24 - 12, so "12.00".
        return twoDecimals(wf * hf / std::sqrt(wf * wf + hf * hf) - w * h / std::sqrt(w * w + h * h));
    }
    // The page receives a position in its font list, or -1 when the member uses a font that is not
    // offered.
    if (key == QLatin1String("fontName"))
        return int(m_fontNames.indexOf(m_object->qmlProperty(shapeName, key).toString().trimmed()));
    return m_object->qmlProperty(shapeName, key);
}

void GroupWidget::slotQmlGetProp(const QString& qmlObjectName, const QString& qmlPropName)
{
    qDebug() << "GroupWidget::slotQmlGetProp:" << qmlObjectName << qmlPropName;
    // The first underscore splits the name: "Ring_borderSize" is the member "Ring" and the key
    // "borderSize". A member name therefore cannot contain an underscore, while a key can.
    const int split = qmlObjectName.indexOf(QLatin1Char('_'));
    if (!m_object || split < 0)
        return;
    const QVariant value = propertyValue(qmlObjectName.left(split), qmlObjectName.mid(split + 1));
    qDebug() << "propValue: " << value;
    QQuickItem* root = m_quick->rootObject();
    QObject* item = root ? root->findChild<QObject*>(qmlObjectName) : nullptr;
    if (item && item->property(qPrintable(qmlPropName)) != value)
        item->setProperty(qPrintable(qmlPropName), value);
}

void GroupWidget::slotQmlSetProp(const QString& qmlObjectName, const QString& propStrValue)
{
    qDebug() << "GroupWidget::slotQmlSetProp:" << qmlObjectName << propStrValue;
    const int split = qmlObjectName.indexOf(QLatin1Char('_'));
    if (!m_object || split < 0)
        return;
    const QString shape = qmlObjectName.left(split);
    const QString key = qmlObjectName.mid(split + 1);
    if (key == QLatin1String("scriptName")) {
        // Only a name that may be loaded is written: any other stays out of the document.
        if (!propStrValue.isEmpty() && lookUpScript(propStrValue).result == ScriptLookup::Refused)
            return;
        m_object->setStringUserData(kScriptNameKey, propStrValue.toStdWString(), true);
        // The argument is a shared pointer of its own, so the group stays alive although setObject
        // resets m_object first.
        setObject(m_object);
        return;
    }
    if (key == QLatin1String("fontName")) {
        bool ok = false;
        const int index = propStrValue.toInt(&ok);
        // The value is a position as handed out by propertyValue, so -1 for a font not offered is
        // ignored here. The font itself goes along with the text.
        if (ok && index >= 0 && size_t(index) < m_fonts.size())
            m_object->setQmlProperty(shape, key, propStrValue, m_fonts[size_t(index)]);
        return;
    }
    m_object->setQmlProperty(shape, key, propStrValue);
}

void GroupWidget::slotQmlStyling(const QString& shapeName1, const QString& shapeName2, int type)
{
    qDebug() << "GroupWidget::slotQmlStyling:" << shapeName1 << shapeName2;
    if (m_object)
        m_object->qmlStyling(shapeName1, shapeName2, type);
}
