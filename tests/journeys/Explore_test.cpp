/*
 * Opens damaged copies of the sample car and ped, and a three-byte project, one after another in
 * one running editor. After each open it prints the number of top-level objects, the number of
 * recorded quits, and each distinct box and file dialog shown since the last print, with its
 * count. It asserts nothing, so the printed lines are its only output.
 */
#include "EditorFixture.h"
using namespace journeys;
TEST_F(EditorTest, ExploreHostile)
{
    Start();
    // Unexpected calls are printed instead of failing the test, so every later open still runs.
    ui->SetUnexpectedCallHandler([](const std::string& what) { printf("UNEXPECTED %s\n", what.c_str()); });
    size_t nb = 0, nd = 0;
    auto show = [&](const char* title) {
        printf("== %s: children %zu quits %zu\n", title, doc->GetRootWorldObject()->GetChildren().size(), s_quits.size());
        std::map<std::string,int> counts; std::vector<std::string> order;
        // Each line starts at nb, so only calls made since the last print are counted. Repeats of
        // one caption and text are counted together, in the order they first appeared.
        for (size_t i = nb; i < ui->MessageBox().Calls().size(); i++) { auto& c = ui->MessageBox().Calls()[i]; std::string k = "box [" + c.caption + "] " + c.text; if (!counts[k]++) order.push_back(k); }
        for (size_t i = nd; i < ui->FileDialog().Calls().size(); i++) { auto& c = ui->FileDialog().Calls()[i]; std::string k = "dialog " + c.request.title; if (!counts[k]++) order.push_back(k); }
        for (auto& k : order) printf("   %dx %s\n", counts[k], k.c_str());
        // These marks make the next print begin after the calls shown here.
        nb = ui->MessageBox().Calls().size(); nd = ui->FileDialog().Calls().size();
    };
    fs::path h = m_dir / "hostile"; fs::create_directories(h);
    // truncated dat
    fs::copy(Sample("car"), h / "trunc", fs::copy_options::recursive);
    { std::string d = ReadFile(h / "trunc" / "car.dat"); WriteFile(h / "trunc" / "car.dat", d.substr(0, d.size() / 2)); }
    OpenThroughMenu(h / "trunc" / "car.kdf"); show("truncated dat");
    // kdf bad count
    fs::copy(Sample("car"), h / "count", fs::copy_options::recursive);
    { std::string d = ReadFile(h / "count" / "car.kdf"); size_t at = d.find("4                           // Number of 'Wheels'"); d[at] = '9'; WriteFile(h / "count" / "car.kdf", d); }
    OpenThroughMenu(h / "count" / "car.kdf"); show("kdf count");
    // missing act
    fs::copy(Sample("car"), h / "noact", fs::copy_options::recursive);
    fs::remove(h / "noact" / "car.act");
    OpenThroughMenu(h / "noact" / "car.kdf"); show("missing act");
    // corrupt tiff
    fs::copy(Sample("ped"), h / "tiff", fs::copy_options::recursive);
    { std::string d = ReadFile(h / "tiff" / "tiffrgb" / "pedskin.tif"); for (size_t i = 8; i < d.size(); i += 7) d[i] = char(0xA5); WriteFile(h / "tiff" / "tiffrgb" / "pedskin.tif", d); }
    OpenThroughMenu(h / "tiff" / "ped.kdf"); show("corrupt tiff");
    // project half
    WriteFile(h / "half.qvp", std::string("\x01\x02\x03", 3));
    // The open-project command asks for its file through this queued choice.
    ui->FileDialog().QueueChoice((h / "half.qvp").string());
    Trigger(kCmdOpenProject); show("project");
}
