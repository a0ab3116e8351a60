// No other process of the user reaches the running program's memory (README, "What Kezmor
// promises about your password"): the scripted program, started in this Wine prefix and waiting
// for its script after its disclaimer, is opened from this process, another of the same user.
// Reading its memory is refused; asking its name, waiting for it and ending it are granted. The
// same opening of a process that keeps Windows' default access list (this program, started again
// to wait) is granted, so that the refusal is the program's own list.

#include <gtest/gtest.h>
#include <windows.h>

#include <cstring>
#include <string>

namespace {

// The build's paths are the host's: Wine's drive Z: is its root.
std::wstring on_drive_z(const char* host_path) {
    std::wstring path = L"Z:";
    for (const char* c = host_path; *c; ++c) {
        path += *c == '/' ? L'\\' : static_cast<wchar_t>(*c);
    }
    return path;
}

// A process started with its standard input and output on pipes of ours, ended with the test.
class Started {
  public:
    explicit Started(const std::wstring& command) {
        SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
        HANDLE their_in = nullptr;
        HANDLE their_out = nullptr;
        if (!CreatePipe(&their_in, &in_, &inherit, 0) ||
            !CreatePipe(&out_, &their_out, &inherit, 0)) {
            return;
        }
        SetHandleInformation(in_, HANDLE_FLAG_INHERIT, 0);
        SetHandleInformation(out_, HANDLE_FLAG_INHERIT, 0);
        STARTUPINFOW startup{};
        startup.cb = sizeof startup;
        startup.dwFlags = STARTF_USESTDHANDLES;
        startup.hStdInput = their_in;
        startup.hStdOutput = their_out;
        startup.hStdError = GetStdHandle(STD_ERROR_HANDLE);
        std::wstring line = command;
        if (CreateProcessW(nullptr, line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr,
                           &startup, &process_)) {
            CloseHandle(process_.hThread);
        }
        CloseHandle(their_in);
        CloseHandle(their_out);
    }
    ~Started() {
        if (process_.hProcess) {
            TerminateProcess(process_.hProcess, 0);
            WaitForSingleObject(process_.hProcess, 10000);
            CloseHandle(process_.hProcess);
        }
        CloseHandle(in_);
        CloseHandle(out_);
    }
    Started(const Started&) = delete;
    Started& operator=(const Started&) = delete;

    DWORD id() const { return process_.dwProcessId; }
    // Reads what it writes until `text` has come: false when its output ended first.
    bool wait_for(const char* text) {
        std::string seen;
        char piece[4096];
        DWORD got = 0;
        while (seen.find(text) == std::string::npos) {
            if (!ReadFile(out_, piece, sizeof piece, &got, nullptr) || got == 0) {
                return false;
            }
            seen.append(piece, got);
        }
        return true;
    }

  private:
    PROCESS_INFORMATION process_{};
    HANDLE in_ = nullptr;
    HANDLE out_ = nullptr;
};

// Opens the process with the access: the error, or ERROR_SUCCESS when it was granted.
DWORD open_with(DWORD id, DWORD access) {
    HANDLE opened = OpenProcess(access, FALSE, id);
    if (!opened) {
        return GetLastError();
    }
    CloseHandle(opened);
    return ERROR_SUCCESS;
}

TEST(ProcessAccess, TheRunningProgramsMemoryIsClosedToTheUsersOtherProcesses) {
    Started program(L"\"" + on_drive_z(KEZMOR_SCRIPTED_EXE) + L"\" -");
    ASSERT_NE(program.id(), 0u);
    // Its disclaimer is shown after the program closed its process to others.
    ASSERT_TRUE(program.wait_for("\"event\":\"box-shown\""));
    EXPECT_EQ(open_with(program.id(), PROCESS_VM_READ), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    EXPECT_EQ(open_with(program.id(), PROCESS_VM_WRITE | PROCESS_VM_OPERATION),
              static_cast<DWORD>(ERROR_ACCESS_DENIED));
    EXPECT_EQ(open_with(program.id(), PROCESS_CREATE_THREAD),
              static_cast<DWORD>(ERROR_ACCESS_DENIED));
    EXPECT_EQ(open_with(program.id(), PROCESS_DUP_HANDLE), static_cast<DWORD>(ERROR_ACCESS_DENIED));
    EXPECT_EQ(open_with(program.id(),
                        SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION | PROCESS_TERMINATE),
              static_cast<DWORD>(ERROR_SUCCESS));
}

TEST(ProcessAccess, AProcessWithWindowsOwnAccessListIsOpenToThem) {
    wchar_t self[MAX_PATH] = {};
    ASSERT_NE(GetModuleFileNameW(nullptr, self, MAX_PATH), 0u);
    Started waiting(L"\"" + std::wstring(self) + L"\" --wait");
    ASSERT_NE(waiting.id(), 0u);
    ASSERT_TRUE(waiting.wait_for("waiting"));
    EXPECT_EQ(open_with(waiting.id(), PROCESS_VM_READ), static_cast<DWORD>(ERROR_SUCCESS));
}

}  // namespace

// Started again with --wait: says so, and waits for its input to end.
int main(int argc, char** argv) {
    if (argc == 2 && std::strcmp(argv[1], "--wait") == 0) {
        DWORD put = 0;
        WriteFile(GetStdHandle(STD_OUTPUT_HANDLE), "waiting\n", 8, &put, nullptr);
        char one = 0;
        DWORD got = 0;
        while (ReadFile(GetStdHandle(STD_INPUT_HANDLE), &one, 1, &got, nullptr) && got > 0) {
        }
        return 0;
    }
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
