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
// name (the file location outside macros, the spelling of a macro argument). A unit with an
// "output" path is a header of system headers to precompile there for the units that include it.
//
// Only our own code can hold a finding, so each unit's matchers walk only the top-level
// declarations it parses outside system headers: JUCE, the standard library and everything the
// precompiled header brings stay unvisited, which is most of a unit's tree; and of the system
// headers' code the unit keeps only what can reach ours (SystemInstances).

#include <algorithm>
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
#include <clang/Frontend/FrontendActions.h>
#include <clang/Frontend/FrontendOptions.h>
#include <clang/Frontend/MultiplexConsumer.h>
#include <clang/Sema/Sema.h>
#include <clang/Sema/SemaConsumer.h>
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
#include <unordered_map>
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

// What a unit needs of the system headers' code: their declarations, and the instances of their
// templates that can reach ours. A system function template instantiated with system types
// alone (a std::vector<std::string>'s members, a juce::Array<juce::String>'s) can only call
// system code, so its body is not instantiated; one whose template arguments or enclosing
// instances name a type, function or template of ours (a std::function holding our lambda, a
// std::make_unique of our class template) is, because its body may instantiate our templates.
// The parser skips the bodies of the system headers' functions that are not templated (clang
// keeps those a declaration needs: constexpr functions, deduced return types).
//
// A unit that specializes a system class or variable template for system types (so that a
// system-only instance could reach our code) keeps every instance from that declaration on.
class SystemInstances : public clang::SemaConsumer
{
public:
    void Initialize(clang::ASTContext& context) override { mContext = &context; }

    void InitializeSema(clang::Sema& sema) override { mSema = &sema; }

    void ForgetSema() override { mSema = nullptr; }

    bool shouldSkipFunctionBody(clang::Decl* declaration) override
    {
        return InSystem(declaration) && !declaration->isTemplated();
    }

    // Called for each top-level declaration parsed and for each function instantiated, before
    // the instances that one asked for are made.
    bool HandleTopLevelDecl(clang::DeclGroupRef group) override
    {
        for (const clang::Decl* declaration : group)
        {
            if (!InSystem(declaration) && SpecializesSystem(declaration))
                mFiltering = false;
        }
        DropSystemInstances();
        return true;
    }

    void HandleTranslationUnit(clang::ASTContext&) override { DropSystemInstances(); }

protected:
    clang::ASTContext* mContext = nullptr;

    bool InSystem(const clang::Decl* declaration) const
    {
        const clang::SourceManager& sources = mContext->getSourceManager();
        const clang::SourceLocation place = sources.getExpansionLoc(declaration->getLocation());
        return place.isValid() && sources.isInSystemHeader(place);
    }

private:
    void DropSystemInstances()
    {
        if (!mFiltering || mSema == nullptr)
            return;
        auto& pending = mSema->PendingInstantiations;
        pending.erase(std::remove_if(pending.begin(), pending.end(),
                                     [this](const clang::Sema::PendingImplicitInstantiation& p)
                                     {
                                         const auto* function =
                                             llvm::dyn_cast<clang::FunctionDecl>(p.first);
                                         return function != nullptr && !Reaches(function, 0);
                                     }),
                      pending.end());
    }

    // Whether a declaration of ours specializes a system class or variable template in a way a
    // system-only instance could use.
    bool SpecializesSystem(const clang::Decl* declaration)
    {
        if (const auto* context = llvm::dyn_cast<clang::DeclContext>(declaration))
        {
            if (llvm::isa<clang::NamespaceDecl, clang::LinkageSpecDecl, clang::ExportDecl>(
                    declaration))
            {
                for (const clang::Decl* inner : context->decls())
                {
                    if (SpecializesSystem(inner))
                        return true;
                }
                return false;
            }
        }
        if (llvm::isa<clang::ClassTemplatePartialSpecializationDecl>(declaration))
        {
            return InSystem(llvm::cast<clang::ClassTemplatePartialSpecializationDecl>(declaration)
                                ->getSpecializedTemplate());
        }
        if (llvm::isa<clang::VarTemplatePartialSpecializationDecl>(declaration))
        {
            return InSystem(llvm::cast<clang::VarTemplatePartialSpecializationDecl>(declaration)
                                ->getSpecializedTemplate());
        }
        if (const auto* special =
                llvm::dyn_cast<clang::ClassTemplateSpecializationDecl>(declaration))
        {
            return special->getSpecializationKind() == clang::TSK_ExplicitSpecialization &&
                   InSystem(special->getSpecializedTemplate()) &&
                   !Reaches(special->getTemplateArgs().asArray(), 0);
        }
        if (const auto* special = llvm::dyn_cast<clang::VarTemplateSpecializationDecl>(declaration))
        {
            return special->getSpecializationKind() == clang::TSK_ExplicitSpecialization &&
                   InSystem(special->getSpecializedTemplate()) &&
                   !Reaches(special->getTemplateArgs().asArray(), 0);
        }
        return false;
    }

    // Whether a declaration is ours, or an instance of a system template (or a member of one)
    // whose template arguments name something of ours.
    bool Reaches(const clang::Decl* declaration, int depth)
    {
        for (const clang::Decl* at = declaration;
             at != nullptr && !llvm::isa<clang::TranslationUnitDecl>(at);
             at = llvm::dyn_cast<clang::Decl>(at->getDeclContext()))
        {
            if (!InSystem(at))
                return true;
            if (const auto* record = llvm::dyn_cast<clang::ClassTemplateSpecializationDecl>(at))
            {
                if (Reaches(record->getTemplateArgs().asArray(), depth))
                    return true;
            }
            else if (const auto* variable =
                         llvm::dyn_cast<clang::VarTemplateSpecializationDecl>(at))
            {
                if (Reaches(variable->getTemplateArgs().asArray(), depth))
                    return true;
            }
            else if (const auto* function = llvm::dyn_cast<clang::FunctionDecl>(at))
            {
                const clang::TemplateArgumentList* arguments =
                    function->getTemplateSpecializationArgs();
                if (arguments != nullptr && Reaches(arguments->asArray(), depth))
                    return true;
            }
        }
        return false;
    }

    bool Reaches(llvm::ArrayRef<clang::TemplateArgument> arguments, int depth)
    {
        for (const clang::TemplateArgument& argument : arguments)
        {
            if (Reaches(argument, depth))
                return true;
        }
        return false;
    }

    bool Reaches(const clang::TemplateArgument& argument, int depth)
    {
        switch (argument.getKind())
        {
            case clang::TemplateArgument::Null:
                return false;
            case clang::TemplateArgument::Type:
                return Reaches(argument.getAsType(), depth);
            case clang::TemplateArgument::Declaration:
                return Reaches(argument.getAsDecl(), depth + 1) ||
                       Reaches(argument.getParamTypeForDecl(), depth);
            case clang::TemplateArgument::NullPtr:
                return Reaches(argument.getNullPtrType(), depth);
            case clang::TemplateArgument::Integral:
                return Reaches(argument.getIntegralType(), depth);
            case clang::TemplateArgument::Template:
            case clang::TemplateArgument::TemplateExpansion:
            {
                const clang::TemplateDecl* pattern =
                    argument.getAsTemplateOrTemplatePattern().getAsTemplateDecl();
                return pattern == nullptr || Reaches(pattern, depth + 1);
            }
            case clang::TemplateArgument::Pack:
                return Reaches(argument.pack_elements(), depth);
            case clang::TemplateArgument::Expression:
                return true;
        }
        return true;
    }

    bool Reaches(clang::QualType type, int depth)
    {
        if (type.isNull())
            return false;
        // Past this depth of nested template arguments the instance is kept.
        if (depth > 32)
            return true;
        const clang::Type* canonical = type.getCanonicalType().getTypePtr();
        const auto known = mTypes.find(canonical);
        if (known != mTypes.end())
            return known->second;
        const bool reaches = ReachesType(canonical, depth + 1);
        mTypes.emplace(canonical, reaches);
        return reaches;
    }

    bool ReachesType(const clang::Type* type, int depth)
    {
        if (llvm::isa<clang::BuiltinType>(type))
            return false;
        if (const auto* pointer = llvm::dyn_cast<clang::PointerType>(type))
            return Reaches(pointer->getPointeeType(), depth);
        if (const auto* reference = llvm::dyn_cast<clang::ReferenceType>(type))
            return Reaches(reference->getPointeeType(), depth);
        if (const auto* member = llvm::dyn_cast<clang::MemberPointerType>(type))
            return Reaches(clang::QualType(member->getClass(), 0), depth) ||
                   Reaches(member->getPointeeType(), depth);
        if (const auto* array = llvm::dyn_cast<clang::ArrayType>(type))
            return Reaches(array->getElementType(), depth);
        if (const auto* function = llvm::dyn_cast<clang::FunctionType>(type))
        {
            if (Reaches(function->getReturnType(), depth))
                return true;
            if (const auto* prototype = llvm::dyn_cast<clang::FunctionProtoType>(function))
            {
                for (const clang::QualType parameter : prototype->getParamTypes())
                {
                    if (Reaches(parameter, depth))
                        return true;
                }
            }
            return false;
        }
        if (const auto* tag = llvm::dyn_cast<clang::TagType>(type))
            return Reaches(tag->getDecl(), depth);
        if (const auto* atomic = llvm::dyn_cast<clang::AtomicType>(type))
            return Reaches(atomic->getValueType(), depth);
        if (const auto* complex = llvm::dyn_cast<clang::ComplexType>(type))
            return Reaches(complex->getElementType(), depth);
        if (const auto* vector = llvm::dyn_cast<clang::VectorType>(type))
            return Reaches(vector->getElementType(), depth);
        // Anything else (a dependent type, a type of another language) is kept.
        return true;
    }

    clang::Sema* mSema = nullptr;
    bool mFiltering = true;
    std::unordered_map<const clang::Type*, bool> mTypes;
};

// Gathers the top-level declarations the unit itself parses outside system headers, then runs
// the matchers over those alone. A template's instantiations are visited through the template,
// so the instantiated functions Sema hands over at the end are not gathered a second time.
class ScopedMatch : public SystemInstances
{
public:
    explicit ScopedMatch(MatchFinder& finder)
        : mFinder(finder)
    {
    }

    bool HandleTopLevelDecl(clang::DeclGroupRef group) override
    {
        SystemInstances::HandleTopLevelDecl(group);
        for (clang::Decl* declaration : group)
        {
            if (Ours(declaration))
                mScope.push_back(declaration);
        }
        return true;
    }

    void HandleTranslationUnit(clang::ASTContext& context) override
    {
        SystemInstances::HandleTranslationUnit(context);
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
    std::unique_ptr<clang::ASTConsumer> CreateASTConsumer(clang::CompilerInstance& compiler,
                                                          llvm::StringRef) override
    {
        compiler.getFrontendOpts().SkipFunctionBodies = true;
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

// Makes a precompiled header of system headers as a unit reads them (SystemInstances): without
// the bodies of their functions that are not templated, and without their pending instances.
class PrecompileAction : public clang::GeneratePCHAction
{
public:
    explicit PrecompileAction(std::string output)
        : mOutput(std::move(output))
    {
    }

protected:
    bool BeginInvocation(clang::CompilerInstance& compiler) override
    {
        compiler.getFrontendOpts().OutputFile = mOutput;
        compiler.getFrontendOpts().SkipFunctionBodies = true;
        return clang::GeneratePCHAction::BeginInvocation(compiler);
    }

    std::unique_ptr<clang::ASTConsumer> CreateASTConsumer(clang::CompilerInstance& compiler,
                                                          llvm::StringRef file) override
    {
        std::unique_ptr<clang::ASTConsumer> writer =
            clang::GeneratePCHAction::CreateASTConsumer(compiler, file);
        if (!writer)
            return nullptr;
        // The filter first, so that the instances are gone before the header is written.
        std::vector<std::unique_ptr<clang::ASTConsumer>> consumers;
        consumers.push_back(std::make_unique<SystemInstances>());
        consumers.push_back(std::move(writer));
        return std::make_unique<clang::MultiplexConsumer>(std::move(consumers));
    }

private:
    std::string mOutput;
};

class PrecompileFactory : public clang::tooling::FrontendActionFactory
{
public:
    explicit PrecompileFactory(std::string output)
        : mOutput(std::move(output))
    {
    }

    std::unique_ptr<clang::FrontendAction> create() override
    {
        return std::make_unique<PrecompileAction>(mOutput);
    }

private:
    std::string mOutput;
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
    const std::string output = unit.getString("output").getValueOr("").str();
    std::unique_ptr<clang::tooling::FrontendActionFactory> factory;
    if (output.empty())
        factory = std::make_unique<ScopedMatchFactory>(finder);
    else
        factory = std::make_unique<PrecompileFactory>(output);
    const bool ok = tool.run(factory.get()) == 0 && errorList.getNumErrors() == 0;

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
