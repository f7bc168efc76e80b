// Reads translation units and reports where the AST matchers of scripts/check-juce-text.py bind:
// the conversions of outside text to JUCE strings that do not pass ToJuceString.
//
//     veltrane-juce-text-check QUERY_FILE
//
// QUERY_FILE holds clang-query's "let NAME MATCHER" and "match MATCHER" lines ("#" starts a
// comment). Standard input gives one unit a line, as a JSON object with the compile command's
// "directory", "file" and "arguments"; standard output answers each with one JSON line:
// {"file": ..., "ok": true|false, "findings": [[path, line, column, name], ...], "errors": [...]},
// where a finding is the start of a node bound to NAME, in the place a compiler diagnostic would
// name (the file location outside macros, the spelling of a macro argument).
//
// Only our own code can hold a finding, so each unit's matchers walk only the top-level
// declarations it parses outside system headers: JUCE, the standard library and everything the
// precompiled header brings stay unvisited, which is most of a unit's tree.

#include <clang/AST/ASTConsumer.h>
#include <clang/AST/ASTContext.h>
#include <clang/AST/Decl.h>
#include <clang/AST/DeclTemplate.h>
#include <clang/ASTMatchers/ASTMatchFinder.h>
#include <clang/ASTMatchers/Dynamic/Diagnostics.h>
#include <clang/ASTMatchers/Dynamic/Parser.h>
#include <clang/Basic/Diagnostic.h>
#include <clang/Basic/SourceManager.h>
#include <clang/Frontend/CompilerInstance.h>
#include <clang/Frontend/FrontendAction.h>
#include <clang/Tooling/CompilationDatabase.h>
#include <clang/Tooling/Tooling.h>
#include <iostream>
#include <llvm/ADT/SmallString.h>
#include <llvm/Support/FileSystem.h>
#include <llvm/Support/JSON.h>
#include <llvm/Support/MemoryBuffer.h>
#include <llvm/Support/Path.h>
#include <llvm/Support/raw_ostream.h>
#include <memory>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace
{
using clang::ast_matchers::MatchFinder;
using clang::ast_matchers::internal::DynTypedMatcher;

// Where a bound node starts: path, line, column and the name it was bound to.
using Finding = std::tuple<std::string, unsigned, unsigned, std::string>;

bool ReadQuery(const std::string& path, std::vector<DynTypedMatcher>& matchers, std::string& error)
{
    auto buffer = llvm::MemoryBuffer::getFile(path);
    if (!buffer)
    {
        error = path + ": " + buffer.getError().message();
        return false;
    }
    clang::ast_matchers::dynamic::Parser::NamedValueMap values;
    llvm::StringRef rest = (*buffer)->getBuffer();
    for (unsigned number = 1; !rest.empty(); ++number)
    {
        llvm::StringRef line;
        std::tie(line, rest) = rest.split('\n');
        line = line.trim();
        if (line.empty() || line.startswith("#"))
            continue;
        llvm::StringRef command;
        std::tie(command, line) = line.split(' ');
        const std::string where = path + ":" + std::to_string(number) + ": ";
        clang::ast_matchers::dynamic::Diagnostics diagnostics;
        if (command == "let")
        {
            llvm::StringRef name;
            std::tie(name, line) = line.ltrim().split(' ');
            clang::ast_matchers::dynamic::VariantValue value;
            if (name.empty() || !clang::ast_matchers::dynamic::Parser::parseExpression(
                                    line, nullptr, &values, &value, &diagnostics))
            {
                error = where + diagnostics.toStringFull();
                return false;
            }
            values[name] = value;
        }
        else if (command == "match")
        {
            auto matcher = clang::ast_matchers::dynamic::Parser::parseMatcherExpression(
                line, nullptr, &values, &diagnostics);
            if (!matcher)
            {
                error = where + diagnostics.toStringFull();
                return false;
            }
            matchers.push_back(*matcher);
        }
        else
        {
            error = where + "\"let\" or \"match\" expected";
            return false;
        }
    }
    return true;
}

class Collector : public MatchFinder::MatchCallback
{
public:
    Collector(const std::string& directory, std::set<Finding>& findings)
        : mDirectory(directory)
        , mFindings(findings)
    {
    }

    void run(const MatchFinder::MatchResult& result) override
    {
        const clang::SourceManager& sources = *result.SourceManager;
        for (const auto& [name, node] : result.Nodes.getMap())
        {
            const clang::SourceRange range = node.getSourceRange();
            if (range.isInvalid())
                continue;
            const clang::PresumedLoc place =
                sources.getPresumedLoc(sources.getFileLoc(range.getBegin()));
            if (place.isInvalid())
                continue;
            llvm::SmallString<256> file(place.getFilename());
            llvm::sys::fs::make_absolute(mDirectory, file);
            mFindings.emplace(std::string(file.str()), place.getLine(), place.getColumn(), name);
        }
    }

private:
    std::string mDirectory;
    std::set<Finding>& mFindings;
};

// Gathers the top-level declarations the unit itself parses outside system headers, then runs
// the matchers over those alone. A template's instantiations are visited through the template,
// so the instantiated functions Sema hands over at the end are not gathered a second time.
class ScopedMatch : public clang::ASTConsumer
{
public:
    explicit ScopedMatch(MatchFinder& finder)
        : mFinder(finder)
    {
    }

    void Initialize(clang::ASTContext& context) override { mContext = &context; }

    bool HandleTopLevelDecl(clang::DeclGroupRef group) override
    {
        for (clang::Decl* declaration : group)
        {
            if (Ours(declaration))
                mScope.push_back(declaration);
        }
        return true;
    }

    void HandleTranslationUnit(clang::ASTContext& context) override
    {
        // A unit that does not compile is reported as such, not checked in part.
        if (context.getDiagnostics().hasErrorOccurred())
            return;
        context.setTraversalScope(mScope);
        mFinder.matchAST(context);
    }

private:
    bool Ours(const clang::Decl* declaration) const
    {
        if (const auto* function = llvm::dyn_cast<clang::FunctionDecl>(declaration))
        {
            if (function->isTemplateInstantiation())
                return false;
        }
        const clang::SourceManager& sources = mContext->getSourceManager();
        const clang::SourceLocation start = sources.getExpansionLoc(declaration->getBeginLoc());
        return start.isInvalid() || !sources.isInSystemHeader(start);
    }

    MatchFinder& mFinder;
    clang::ASTContext* mContext = nullptr;
    std::vector<clang::Decl*> mScope;
};

class ScopedMatchAction : public clang::ASTFrontendAction
{
public:
    explicit ScopedMatchAction(MatchFinder& finder)
        : mFinder(finder)
    {
    }

protected:
    std::unique_ptr<clang::ASTConsumer> CreateASTConsumer(clang::CompilerInstance&,
                                                          llvm::StringRef) override
    {
        return std::make_unique<ScopedMatch>(mFinder);
    }

private:
    MatchFinder& mFinder;
};

class ScopedMatchFactory : public clang::tooling::FrontendActionFactory
{
public:
    explicit ScopedMatchFactory(MatchFinder& finder)
        : mFinder(finder)
    {
    }

    std::unique_ptr<clang::FrontendAction> create() override
    {
        return std::make_unique<ScopedMatchAction>(mFinder);
    }

private:
    MatchFinder& mFinder;
};

// The first errors of a unit, as "path:line:column: error: text".
class ErrorList : public clang::DiagnosticConsumer
{
public:
    void HandleDiagnostic(clang::DiagnosticsEngine::Level level,
                          const clang::Diagnostic& diagnostic) override
    {
        clang::DiagnosticConsumer::HandleDiagnostic(level, diagnostic);
        if (level < clang::DiagnosticsEngine::Error || mErrors.size() >= 5)
            return;
        llvm::SmallString<256> text;
        diagnostic.FormatDiagnostic(text);
        std::string where;
        if (diagnostic.hasSourceManager() && diagnostic.getLocation().isValid())
        {
            const clang::PresumedLoc place =
                diagnostic.getSourceManager().getPresumedLoc(diagnostic.getLocation());
            if (place.isValid())
                where = std::string(place.getFilename()) + ":" + std::to_string(place.getLine()) +
                        ":" + std::to_string(place.getColumn()) + ": ";
        }
        mErrors.push_back(where + "error: " + std::string(text.str()));
    }

    const std::vector<std::string>& Errors() const { return mErrors; }

private:
    std::vector<std::string> mErrors;
};

// The one compile command a unit is read with.
class OneCommand : public clang::tooling::CompilationDatabase
{
public:
    explicit OneCommand(clang::tooling::CompileCommand command)
        : mCommand(std::move(command))
    {
    }

    std::vector<clang::tooling::CompileCommand> getCompileCommands(llvm::StringRef) const override
    {
        return {mCommand};
    }

private:
    clang::tooling::CompileCommand mCommand;
};

llvm::json::Value Answer(const std::string& file, bool ok, llvm::json::Array findings,
                         llvm::json::Array errors)
{
    llvm::json::Object answer;
    answer["file"] = file;
    answer["ok"] = ok;
    answer["findings"] = std::move(findings);
    answer["errors"] = std::move(errors);
    return answer;
}

llvm::json::Value CheckUnit(const llvm::json::Object& unit,
                            const std::vector<DynTypedMatcher>& matchers)
{
    const std::string directory = unit.getString("directory").getValueOr("").str();
    const std::string file = unit.getString("file").getValueOr("").str();
    std::vector<std::string> arguments;
    if (const llvm::json::Array* list = unit.getArray("arguments"))
    {
        for (const llvm::json::Value& argument : *list)
            arguments.push_back(argument.getAsString().getValueOr("").str());
    }
    llvm::json::Array errors;
    if (directory.empty() || file.empty() || arguments.empty())
    {
        errors.push_back("a unit needs its \"directory\", \"file\" and \"arguments\"");
        return Answer(file, false, {}, std::move(errors));
    }

    std::set<Finding> findings;
    Collector collector(directory, findings);
    MatchFinder finder;
    for (const DynTypedMatcher& matcher : matchers)
        finder.addDynamicMatcher(matcher, &collector);

    OneCommand command(clang::tooling::CompileCommand(directory, file, arguments, ""));
    clang::tooling::ClangTool tool(command, {file});
    // The builtin headers of the clang the precompiled headers were made with, not of a folder
    // beside this program.
    tool.appendArgumentsAdjuster(clang::tooling::getInsertArgumentAdjuster(
        "-resource-dir=" VELTRANE_CLANG_RESOURCE_DIR, clang::tooling::ArgumentInsertPosition::END));
    ErrorList errorList;
    tool.setDiagnosticConsumer(&errorList);
    ScopedMatchFactory factory(finder);
    const bool ok = tool.run(&factory) == 0 && errorList.getNumErrors() == 0;

    llvm::json::Array found;
    if (ok)
    {
        for (const auto& [path, line, column, name] : findings)
            found.push_back(llvm::json::Array{path, line, column, name});
    }
    for (const std::string& error : errorList.Errors())
        errors.push_back(error);
    return Answer(file, ok, std::move(found), std::move(errors));
}
} // namespace

int main(int argc, char** argv)
{
    if (argc != 2)
    {
        llvm::errs() << "usage: " << argv[0] << " QUERY_FILE < units (one JSON object a line)\n";
        return 2;
    }
    std::vector<DynTypedMatcher> matchers;
    std::string error;
    if (!ReadQuery(argv[1], matchers, error))
    {
        llvm::errs() << error << "\n";
        return 2;
    }
    std::string line;
    while (std::getline(std::cin, line))
    {
        if (line.empty())
            continue;
        llvm::Expected<llvm::json::Value> unit = llvm::json::parse(line);
        llvm::json::Value answer = nullptr;
        if (!unit)
            answer = Answer("", false, {}, llvm::json::Array{llvm::toString(unit.takeError())});
        else if (!unit->getAsObject())
            answer = Answer("", false, {}, llvm::json::Array{"not a JSON object"});
        else
            answer = CheckUnit(*unit->getAsObject(), matchers);
        llvm::outs() << answer << "\n";
        llvm::outs().flush();
    }
    return 0;
}
