// Showing a car record on the data page: the sample car with 200 crush entries, each with one
// smash entry or two (1,000 tree items), as selecting the car builds its tree, selects the root and
// lists its members; and rebuilding a crush entry's subtree after its crush type changed. Both
// should stay well under 50 ms: the page feels instant when a selection brings a record in.
#include "app/gamedata/CarData.h"
#include "app/gamedata/DataFile.h"
#include "app/gamedata/DataPageModel.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <memory>

namespace {

class BenchHost : public DataPageHost
{
public:
    CDataObject* record = nullptr;
    bool ObjectExists(DataPageObject) override { return true; }
    CDataObject* RecordOf(DataPageObject) override { return record; }
    DataPageObject DataOwnerOf(DataPageObject object) override { return object; }
    std::vector<std::string> ChildIdentifiers(DataPageObject, bool) override { return {}; }
    DataItemEditor* CreateEditor(const DataEditorRequest&) override { return nullptr; }
    void RecordModified() override {}
};

std::unique_ptr<CDataObject> MakeCar()
{
    CDataFile file;
    const std::filesystem::path path =
        std::filesystem::path(TRELLIK_SOURCE_DIR) / "samples" / "car" / "car.kdf";
    std::unique_ptr<CDataObject> car;
    if (file.OpenRead(path.string()))
        car = file.ReadFile();
    if (!car)
        car = std::make_unique<CCarData>();
    CDataObject* master = nullptr;
    car->GetMember("Master-crush data", kMemberValue, &master, nullptr, nullptr);
    for (int i = 0; i < 200 && master != nullptr; ++i) {
        int index = 0;
        CDataObject* crush = master->CreateListEntry(ListOperation::Add, "Crush data", &index);
        crush->CreateListEntry(ListOperation::Add, "Smash data", &index);
        // A second smash entry on some brings the tree to 1,000 items.
        if (i < 77)
            crush->CreateListEntry(ListOperation::Add, "Smash data", &index);
    }
    return car;
}

void BM_ShowCarRecord(benchmark::State& state)
{
    std::unique_ptr<CDataObject> car = MakeCar();
    BenchHost host;
    host.record = car.get();
    int object = 0;
    for (auto _ : state) {
        DataPageModel page(host);
        page.OnSelectionChanged(&object);
        benchmark::DoNotOptimize(page.Tree().Count());
        state.counters["tree items"] = double(page.Tree().Count());
    }
}
BENCHMARK(BM_ShowCarRecord)->Unit(benchmark::kMillisecond);

void BM_RefillAfterSwitchChange(benchmark::State& state)
{
    std::unique_ptr<CDataObject> car = MakeCar();
    BenchHost host;
    host.record = car.get();
    int object = 0;
    DataPageModel page(host);
    page.OnSelectionChanged(&object);
    // The master crush record: its whole list of crush entries is rebuilt below it.
    DataTreeNode* master = page.Tree().GetRootItem()->children.back().get();
    page.OnSelchangedTree(master);
    for (auto _ : state) {
        while (!master->children.empty())
            page.DeleteTreeItem(master->children.back().get(), true);
        page.BuildRecordTree(page.ListRecord(), master);
        page.FillMemberList(page.ListRecord());
    }
    state.counters["tree items"] = double(page.Tree().Count());
}
BENCHMARK(BM_RefillAfterSwitchChange)->Unit(benchmark::kMillisecond);

} // namespace
