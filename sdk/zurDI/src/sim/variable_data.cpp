/*
 * Freezes what a marking run needs: capture() clones the shapes, keeps the data sources they use,
 * and copies the pens and the job context. The clones take their text through a resolver that
 * looks only in the captured sources. The mark* calls step those sources in list order, and
 * buildPart() rebuilds the paths from the values held at that moment, so a step has to come before
 * the build that is to show it. Resolver and steps share the same source objects, so a new value
 * needs no copying.
 */
#include "sim/VariableData.h"

#include "dataSource/Sources.h"
#include "doc/DocEntity.h"
#include "shape/DataSourceResolver.h"
#include "shape/ShapeEntity.h"
#include "sim/SimHub.h"
#include "zurDI/ZurMsg.h"

#include <mutex>
#include <unordered_map>

namespace sdk::detail {

// Resolves the clones' keys against the sources captured with the run, so that neither an edit
// of the document nor its closing changes what the run marks.
class RunVariableData::Resolver : public DataSourceResolver {
public:
    explicit Resolver(const DataSourceEntityList& sources)
    {
        // emplace() keeps the first entry of a key: a later duplicate would still be stepped, but
        // its value would not be resolved.
        for (const auto& item : sources)
            m_byKey.emplace(item.first, item.second);
    }
    // Joins the values in the order of the ids. An unknown or null source adds nothing: with a =
    // "12", b = "7" and no x, the ids {a, x, b} give "127".
    std::wstring resolve(const std::vector<std::string>& ids) const override
    {
        std::wstring text;
        for (const std::string& id : ids) {
            auto it = m_byKey.find(id);
            if (it != m_byKey.end() && it->second)
                text += it->second->getData();
        }
        return text;
    }

private:
    std::unordered_map<std::string, std::shared_ptr<DataSourceEntity>> m_byKey;
};

namespace {

using Step = SdkError (DataSourceEntity::*)();

// Stops at the first source that fails. The sources before it stay stepped and those after it are
// untouched; `failed` is written only in that case.
SdkError stepAll(const DataSourceEntityList& sources, Step step, std::string& failed)
{
    for (const auto& item : sources) {
        if (!item.second)
            continue;
        const SdkError err = ((*item.second).*step)();
        if (err != kErrSuccess) {
            failed = item.second->getName();
            return err;
        }
    }
    return kErrSuccess;
}

} // namespace

// Null means there is no document or the shapes use no source, so the caller must test the result
// before using it.
std::shared_ptr<RunVariableData> RunVariableData::capture(const ShapeList& shapes,
                                                          const std::shared_ptr<DocEntity>& doc,
                                                          const ZurPenArray& pens, const JobContext& ctx)
{
    if (!doc)
        return nullptr;
    DataSourceEntityList sources = doc->sourcesUsedBy(shapes);
    if (sources.size() == 0)
        return nullptr;
    auto data = std::make_shared<RunVariableData>();
    data->m_sources = std::move(sources);
    data->m_pens = pens;
    data->m_ctx = ctx;
    data->m_resolver = std::make_shared<Resolver>(data->m_sources);
    data->m_shapes.reserve(shapes.size());
    for (const ShapePtr& s : shapes)
        if (s)
            data->m_shapes.push_back(s->clone(true));
    // The clones hold the resolver weakly; m_resolver is what keeps it alive here, so the clones
    // should be used together with this object.
    const std::weak_ptr<const DataSourceResolver> resolver = data->m_resolver;
    forEachShape(data->m_shapes, [&](const ShapePtr& s) {
        if (auto* reader = dynamic_cast<DataSourceReader*>(s.get()))
            reader->setDataSourceResolver(resolver);
    });
    return data;
}

SdkError RunVariableData::buildPart(MarkJob& job) const
{
    // The shapes cannot see their sources change: their paths are rebuilt from the new values.
    forEachShape(m_shapes, [](const ShapePtr& s) { s->setLogicPathDirty(); });
    return JobBuilder::build(m_shapes, m_pens, m_ctx, job);
}

std::vector<std::wstring> RunVariableData::values() const
{
    // One entry for each captured source, with an empty string for a null one, so that positions
    // match m_sources.
    std::vector<std::wstring> list;
    for (const auto& item : m_sources)
        list.push_back(item.second ? item.second->getData() : std::wstring());
    return list;
}

SdkError RunVariableData::markStart(std::string& failed) const
{
    return stepAll(m_sources, &DataSourceEntity::markStart, failed);
}

SdkError RunVariableData::markLoopBegin(std::string& failed) const
{
    return stepAll(m_sources, &DataSourceEntity::markLoopBegin, failed);
}

SdkError RunVariableData::markOnceBegin(std::string& failed) const
{
    return stepAll(m_sources, &DataSourceEntity::markOnceBegin, failed);
}

SdkError RunVariableData::markOnceEnd(std::string& failed) const
{
    return stepAll(m_sources, &DataSourceEntity::markOnceEnd, failed);
}

SdkError RunVariableData::markLoopEnd(std::string& failed) const
{
    return stepAll(m_sources, &DataSourceEntity::markLoopEnd, failed);
}

SdkError RunVariableData::markFinished(std::string& failed) const
{
    return stepAll(m_sources, &DataSourceEntity::markFinished, failed);
}

void RunVariableData::emergencyStop() const
{
    // Unlike stepAll(), this collects no error and goes on to the last source.
    for (const auto& item : m_sources)
        if (item.second)
            item.second->emergencyStop();
}

void RunVariableData::installKeyboardRoute()
{
    // The callback is static to the entity class, so it is installed once per process and later
    // calls do nothing.
    static std::once_flag once;
    std::call_once(once, [] {
        // The first client that answers gives the value; none answering cancels the part.
        KeyboardDataEntity::setInputCallback([](const KeyboardDataParam& request, std::wstring& value) {
            bool answered = false;
            SimHub::instance().broadcast([&](ZurMsg& m) {
                if (answered)
                    return;
                // A local answer keeps `value` untouched when a client writes text but then
                // returns false.
                std::wstring answer;
                if (m.keyboardInput(request, answer)) {
                    value = std::move(answer);
                    answered = true;
                }
            });
            return answered;
        });
    });
}

} // namespace sdk::detail
