// Parser and code generator: a single recursive-descent pass that emits register bytecode
// into SQFuncState. Expressions leave their value in the target stack; an expression state
// remembers whether the last value is a local, an outer, an object slot (object and key
// registers) or a plain value, so assignments and calls can be generated in place.
#include "SqCompiler.h"

#include <cstdarg>
#include <cstdio>

#include "SqFuncState.h"
#include "SqLexer.h"
#include "SqState.h"
#include "SqVM.h"

namespace {

struct CompileFailure {};

enum ExpType { EXPR = 1, OBJECT, BASE, LOCAL, OUTER };

struct ExpState {
  SQInteger etype = EXPR;
  SQInteger epos = -1;
  bool donot_get = false;
};

class Compiler {
public:
  Compiler(SQVM* v, const SQChar* src, SQInteger len, const SQChar* sourcename, bool lineinfo)
      : _lineinfo(lineinfo), _ss(v->_sharedstate), _lex(src, len, &Compiler::LexError, this) {
    _sourcename = SQObjectPtr(_ss->Str(sourcename ? sourcename : ""));
  }

  bool Compile(SQObjectPtr& out, const char*& error, SQInteger& line, SQInteger& column) {
    SQFuncState funcstate(_ss, nullptr, &Compiler::FsError, this);
    _fs = &funcstate;
    _fs->_name = SQObjectPtr(_ss->Str("main"));
    _fs->_sourcename = _sourcename;
    _fs->AddParameter(SQObjectPtr(_ss->Str("this")));
    _fs->AddParameter(SQObjectPtr(_ss->Str("vargv")));
    _fs->_varparams = true;
    try {
      const SQInteger stacksize = _fs->GetStackSize();
      Lex();
      while (_token > 0) {
        Statement();
        if (_lex._prevtoken != '}' && _lex._prevtoken != ';') OptionalSemicolon();
      }
      _fs->SetStackSize(stacksize);
      _fs->_curline = _lex._currentline;
      _fs->AddInstruction(_OP_RETURN, kNoTarget);
      _fs->SetStackSize(0);
      out = SQObjectPtr(_fs->BuildProto());
      return true;
    } catch (CompileFailure&) {
      error = _error;
      line = _errline;
      column = _errcolumn;
      return false;
    }
  }

private:
  static void LexError(void* ud, const char* msg) { static_cast<Compiler*>(ud)->Error("%s", msg); }
  static void FsError(void* ud, const char* msg) { static_cast<Compiler*>(ud)->Error("%s", msg); }

  [[noreturn]] void Error(const char* fmt, ...) __attribute__((format(printf, 2, 3))) {
    va_list args;
    va_start(args, fmt);
    vsnprintf(_error, sizeof _error, fmt, args);
    va_end(args);
    _errline = _lex._currentline;
    _errcolumn = _lex._currentcolumn;
    throw CompileFailure();
  }

  void Lex() {
    _token = _lex.Lex();
    if (_fs) _fs->_curline = _lex._tokenline;
  }

  SQObjectPtr Str(const SqText& s) { return SQObjectPtr(SQString::Create(_ss, s.c_str(), s.size())); }

  SQObjectPtr Expect(SQInteger tok) {
    if (_token != tok) {
      if (_token == TK_CONSTRUCTOR && tok == TK_IDENTIFIER) {
        // allowed: a member named constructor
      } else {
        if (tok > 255) {
          switch (tok) {
            case TK_IDENTIFIER: Error("expected 'IDENTIFIER'");
            case TK_STRING_LITERAL: Error("expected 'STRING_LITERAL'");
            case TK_INTEGER: Error("expected 'INTEGER'");
            case TK_FLOAT: Error("expected 'FLOAT'");
            default: Error("expected '%s'", SQLexer::Tok2Str(tok) ? SQLexer::Tok2Str(tok) : "?");
          }
        }
        Error("expected '%c'", static_cast<char>(tok));
      }
    }
    SQObjectPtr ret;
    switch (tok) {
      case TK_IDENTIFIER:
        ret = _token == TK_CONSTRUCTOR ? SQObjectPtr(_ss->Str("constructor")) : Str(_lex._svalue);
        break;
      case TK_STRING_LITERAL: ret = Str(_lex._svalue); break;
      case TK_INTEGER: ret = SQObjectPtr(_lex._nvalue); break;
      case TK_FLOAT: ret = SQObjectPtr(_lex._fvalue); break;
      default: break;
    }
    Lex();
    return ret;
  }

  bool IsEndOfStatement() const {
    return _lex._prevtoken == '\n' || _token == TK_EOB || _token == '}' || _token == ';';
  }

  void OptionalSemicolon() {
    if (_token == ';') {
      Lex();
      return;
    }
    if (!IsEndOfStatement()) Error("end of statement expected (; or lf)");
  }

  // ---- statements ----
  void Statements() {
    while (_token != '}' && _token != TK_DEFAULT && _token != TK_CASE) {
      Statement();
      if (_lex._prevtoken != '}' && _lex._prevtoken != ';') OptionalSemicolon();
    }
  }

  void BeginScope(SQInteger& saved) { saved = _fs->GetStackSize(); }
  void EndScope(SQInteger saved) {
    if (_fs->GetStackSize() != saved) {
      if (_fs->CountOuters(saved)) _fs->AddInstruction(_OP_CLOSE, 0, saved);
      _fs->SetStackSize(saved);
    }
  }

  // Nesting of statements and expressions is bounded so that hostile input cannot exhaust
  // the C stack.
  struct DepthGuard {
    Compiler* c;
    explicit DepthGuard(Compiler* cc) : c(cc) {
      if (++c->_depth > kMaxNesting) c->Error("script nesting too deep");
    }
    ~DepthGuard() { --c->_depth; }
  };
  static constexpr SQInteger kMaxNesting = 400;

  // Removes the last n instructions (a ?: among them no longer ends the code).
  void PopCode(SQInteger n) {
    _fs->PopInstructions(n);
    _ternary.fs = nullptr;
  }

  void Statement() {
    DepthGuard guard(this);
    _ternary.fs = nullptr;
    _fs->_curline = _lex._tokenline;
    if (_lineinfo) _fs->AddInstruction(_OP_LINE, 0, _fs->_curline);
    switch (_token) {
      case ';': Lex(); break;
      case TK_IF: IfStatement(); break;
      case TK_WHILE: WhileStatement(); break;
      case TK_DO: DoWhileStatement(); break;
      case TK_FOR: ForStatement(); break;
      case TK_FOREACH: ForEachStatement(); break;
      case TK_SWITCH: SwitchStatement(); break;
      case TK_LOCAL: LocalDeclStatement(); break;
      case TK_RETURN:
      case TK_YIELD: {
        const SQInteger op = _token == TK_RETURN ? _OP_RETURN : _OP_YIELD;
        if (op == _OP_YIELD) _fs->_bgenerator = true;
        Lex();
        if (!IsEndOfStatement()) {
          const SQInteger retexp = _fs->GetCurrentPos() + 1;
          CommaExpr();
          const SQInteger v = _fs->PopTarget();
          // return f(...) in a function: the callee replaces the frame
          const SQInteger last = _fs->GetCurrentPos();
          if (op == _OP_RETURN && _fs->_parent && _fs->_traps == 0 && last > retexp &&
              _fs->Instr(last).op == _OP_CALL && _fs->Instr(last)._arg0 == v)
            _fs->Instr(last).op = _OP_TAILCALL;
          if (op == _OP_RETURN && _fs->_traps > 0) _fs->AddInstruction(_OP_POPTRAP, _fs->_traps, 0);
          _fs->AddInstruction(static_cast<uint8_t>(op), 1, v, _fs->GetStackSize());
        } else {
          if (op == _OP_RETURN && _fs->_traps > 0) _fs->AddInstruction(_OP_POPTRAP, _fs->_traps, 0);
          _fs->AddInstruction(static_cast<uint8_t>(op), kNoTarget, 0, _fs->GetStackSize());
        }
        break;
      }
      case TK_BREAK:
      case TK_CONTINUE: {
        const bool isbreak = _token == TK_BREAK;
        SQLoopInfo* loop = nullptr;
        for (SQInteger i = static_cast<SQInteger>(_fs->_loops.size()) - 1; i >= 0; --i) {
          SQLoopInfo* l = _fs->_loops[static_cast<SQUnsignedInteger>(i)];
          if (isbreak || !l->_isswitch) {
            loop = l;
            break;
          }
        }
        if (!loop) {
          if (isbreak) Error("'break' has to be in a loop block");
          Error("'continue' has to be in a loop block");
        }
        SQInteger traps = 0;
        for (SQInteger i = static_cast<SQInteger>(_fs->_loops.size()) - 1; i >= 0; --i) {
          SQLoopInfo* l = _fs->_loops[static_cast<SQUnsignedInteger>(i)];
          traps += l->_traps;
          if (l == loop) break;
        }
        if (traps > 0) _fs->AddInstruction(_OP_POPTRAP, traps, 0);
        if (_fs->CountOuters(loop->_stacksize)) _fs->AddInstruction(_OP_CLOSE, 0, loop->_stacksize);
        _fs->AddInstruction(_OP_JMP, 0, -1234);
        (isbreak ? loop->_breaks : loop->_continues).push_back(_fs->GetCurrentPos());
        Lex();
        break;
      }
      case TK_FUNCTION: FunctionStatement(); break;
      case TK_CLASS: ClassStatement(); break;
      case TK_ENUM: EnumStatement(); break;
      case '{': {
        SQInteger scope;
        BeginScope(scope);
        Lex();
        Statements();
        Expect('}');
        EndScope(scope);
        break;
      }
      case TK_TRY: TryCatchStatement(); break;
      case TK_THROW:
        Lex();
        CommaExpr();
        _fs->AddInstruction(_OP_THROW, _fs->PopTarget());
        break;
      case TK_CONST: {
        Lex();
        SQObjectPtr id = Expect(TK_IDENTIFIER);
        Expect('=');
        SQObjectPtr val = ExpectScalar();
        OptionalSemicolon();
        _table(_ss->_consts)->NewSlot(id, val);
        break;
      }
      default:
        CommaExpr();
        _fs->DiscardTarget();
        break;
    }
  }

  SQObjectPtr ExpectScalar() {
    SQObjectPtr val;
    switch (_token) {
      case TK_INTEGER: val = SQObjectPtr(_lex._nvalue); break;
      case TK_FLOAT: val = SQObjectPtr(_lex._fvalue); break;
      case TK_STRING_LITERAL: val = Str(_lex._svalue); break;
      case TK_TRUE: val = SQObjectPtr(true); break;
      case TK_FALSE: val = SQObjectPtr(false); break;
      case '-':
        Lex();
        if (_token == TK_INTEGER)
          val = SQObjectPtr(static_cast<SQInteger>(0u - static_cast<uint32_t>(_lex._nvalue)));
        else if (_token == TK_FLOAT)
          val = SQObjectPtr(-_lex._fvalue);
        else
          Error("scalar expected : integer,float");
        break;
      default: Error("scalar expected : integer,float or string");
    }
    Lex();
    return val;
  }

  SQLoopInfo* BeginLoop(bool isswitch) {
    SQLoopInfo* l = SqNew<SQLoopInfo>();
    l->_isswitch = isswitch;
    l->_stacksize = _fs->GetStackSize();
    _fs->_loops.push_back(l);
    return l;
  }
  void EndLoop(SQLoopInfo* l, SQInteger continuetarget) {
    const SQInteger here = _fs->GetCurrentPos();
    for (SQUnsignedInteger i = 0; i < l->_breaks.size(); ++i)
      _fs->SetInstructionParam(l->_breaks[i], 1, here - l->_breaks[i]);
    for (SQUnsignedInteger i = 0; i < l->_continues.size(); ++i)
      _fs->SetInstructionParam(l->_continues[i], 1, continuetarget - l->_continues[i] - 1);
    _fs->_loops.pop_back();
    SqDelete(l);
  }

  // The compare-and-jump (jump not yet set) of register reg against literal lit: JCMPI when the
  // literal is an integer that fits its 8-bit operand, else JCMPK.
  SQInstruction LiteralCompareJump(SQInteger reg, SQInteger lit, uint8_t test) {
    const SQObjectPtr& k = _fs->Literal(lit);
    if (type(k) == OT_INTEGER && _integer(k) >= INT8_MIN && _integer(k) <= INT8_MAX)
      return SQInstruction(_OP_JCMPI, reg, 0, static_cast<uint8_t>(static_cast<int8_t>(_integer(k))), test);
    return SQInstruction(_OP_JCMPK, reg, 0, lit, test);
  }

  // JZ on the result of a comparison or equality test becomes one compare-and-jump. Returns
  // the jump's position.
  SQInteger EmitJumpIfFalse(SQInteger cond) {
    const SQInteger last = _fs->GetCurrentPos();
    if (last >= 0 && !_fs->IsLocal(cond) && !_fs->LastIsJumpTarget()) {
      SQInstruction& i = _fs->Instr(last);
      if ((i.op == _OP_EQ || i.op == _OP_NE) && i._arg0 == cond) {
        const uint8_t test = i.op == _OP_EQ ? CMP_EQ : CMP_NE;
        if (i._arg3 & kLiteralOperand) {
          i = LiteralCompareJump(i._arg1, i._arg2, test);
        } else {
          i.op = _OP_JCMP;
          i._arg0 = static_cast<uint8_t>(i._arg1);
          i._arg1 = 0;
          i._arg3 = test;
        }
        return _fs->GetCurrentPos();
      }
      if (i.op == _OP_CMP && (i._arg3 & kLiteralOperand) && (i._arg3 & ~kLiteralOperand) != CMP_3W && i._arg0 == cond) {
        // the right operand is already a literal
        i = LiteralCompareJump(i._arg1, i._arg2, static_cast<uint8_t>(i._arg3 & ~kLiteralOperand));
        return _fs->GetCurrentPos();
      }
      if (i.op == _OP_CMP && i._arg3 != CMP_3W && i._arg0 == cond) {
        const SQInstruction cmp = i;
        // a constant right operand loaded just before: compare against the literal
        if (last >= 1 && !_fs->IsLocal(cmp._arg2) && !_fs->IsJumpTarget(last)) {
          const SQInstruction& ld = _fs->Instr(last - 1);
          if ((ld.op == _OP_LOADINT || ld.op == _OP_LOADFLOAT) && ld._arg0 == cmp._arg2 && ld._arg0 != cmp._arg1) {
            const SQInteger lit = _fs->GetConstant(LoadedNumber(ld));
            if (lit < 256) {
              PopCode(2);
              const SQInstruction jump = LiteralCompareJump(cmp._arg1, lit, cmp._arg3);
              _fs->AddInstruction(jump.op, jump._arg0, 0, jump._arg2, jump._arg3);
              return _fs->GetCurrentPos();
            }
          }
        }
        i.op = _OP_JCMP;
        i._arg0 = static_cast<uint8_t>(i._arg1);
        i._arg1 = 0;
        return _fs->GetCurrentPos();
      }
    }
    _fs->AddInstruction(_OP_JZ, cond);
    return _fs->GetCurrentPos();
  }

  // Closes a loop whose condition (at condpos, just after jmppos) is one compare-and-jump:
  // the compare is repeated here with the opposite sense, jumping back into the body while it
  // holds, so an iteration runs one jump less. Any other condition gets a jump back to it.
  // Comparisons are three-way and equality is exact, so the opposite sense gives the same
  // result for every operand.
  void EmitLoopBack(SQInteger jmppos, SQInteger condpos) {
    if (condpos == jmppos + 1) {
      const SQInstruction test = _fs->Instr(condpos);
      if (test.op == _OP_JCMPK || test.op == _OP_JCMPI || test.op == _OP_JCMP) {
        static const uint8_t kOpposite[] = {CMP_LE, CMP_L, CMP_GE, CMP_G, CMP_3W, CMP_NE, CMP_EQ};
        const SQInteger savedline = _fs->_curline;
        _fs->_curline = _fs->LineAt(condpos);
        _fs->AddInstruction(test.op, test._arg0, condpos - _fs->GetCurrentPos() - 1, test._arg2, kOpposite[test._arg3]);
        _fs->_curline = savedline;
        return;
      }
    }
    _fs->AddInstruction(_OP_JMP, 0, jmppos - _fs->GetCurrentPos() - 1);
  }

  // A statement's condition, compiled to jumps taken when it is false (their positions go to
  // exits; the last one is the final test). A condition that is a chain of && tests each
  // operand with its own jump instead of collecting the chain's value.
  void Condition(SqVec<SQInteger>& exits, SQInteger close = ')') {
    const SQInteger saveddepth = _conddepth;
    const SQUnsignedInteger first = _condands.size();
    _conddepth = _depth + 1;  // the depth of the condition's own expression
    CommaExpr();
    Expect(close);
    const SQInteger cond = _fs->PopTarget();
    // the && nest ending here, outermost last: each link's result is moved into the
    // enclosing one's, so the moves are the last instructions
    SQUnsignedInteger links = 0;
    SQInteger value = cond;
    for (SQUnsignedInteger i = _condands.size(); i > first; --i) {
      const SQLogicalAnd& a = _condands[i - 1];
      if (a.fs != _fs || a.depth != _conddepth || a.trg != value) continue;
      if (a.movepos != _fs->GetCurrentPos() - static_cast<SQInteger>(links)) break;
      const SQInstruction& mv = _fs->Instr(a.movepos);
      if (mv.op != _OP_MOVE || mv._arg0 != a.trg) break;
      value = mv._arg1;
      _fs->Instr(a.andpos) = SQInstruction(_OP_JZ, a.first);
      exits.push_back(a.andpos);
      ++links;
    }
    PopCode(static_cast<SQInteger>(links));
    _condands.resize(first);
    _conddepth = saveddepth;
    exits.push_back(EmitJumpIfFalse(value));
  }
  // Points the condition's jumps at position target.
  void PatchExits(const SqVec<SQInteger>& exits, SQInteger target) {
    for (SQUnsignedInteger i = 0; i < exits.size(); ++i) _fs->SetInstructionParam(exits[i], 1, target - exits[i] - 1);
  }

  void IfStatement() {
    Lex();
    Expect('(');
    SqVec<SQInteger> exits;
    Condition(exits);
    SQInteger scope;
    BeginScope(scope);
    Statement();
    if (_token != '}' && _token != TK_ELSE) OptionalSemicolon();
    EndScope(scope);
    const SQInteger endifblock = _fs->GetCurrentPos();
    if (_token != TK_ELSE) {
      PatchExits(exits, endifblock + 1);
      return;
    }
    _fs->AddInstruction(_OP_JMP);
    const SQInteger jmppos = _fs->GetCurrentPos();
    Lex();
    BeginScope(scope);
    Statement();
    if (_lex._prevtoken != '}' && _lex._prevtoken != ';') OptionalSemicolon();
    EndScope(scope);
    _fs->SetInstructionParam(jmppos, 1, _fs->GetCurrentPos() - jmppos);
    PatchExits(exits, endifblock + 2);
  }

  void WhileStatement() {
    Lex();
    const SQInteger jmppos = _fs->GetCurrentPos();
    Expect('(');
    SqVec<SQInteger> exits;
    Condition(exits);
    SQLoopInfo* loop = BeginLoop(false);
    const SQInteger jzpos = _fs->GetCurrentPos();
    SQInteger scope;
    BeginScope(scope);
    Statement();
    EndScope(scope);
    EmitLoopBack(jmppos, jzpos);
    PatchExits(exits, _fs->GetCurrentPos() + 1);
    EndLoop(loop, jmppos + 1);
  }

  void DoWhileStatement() {
    Lex();
    const SQInteger jmptrg = _fs->GetCurrentPos();
    SQLoopInfo* loop = BeginLoop(false);
    SQInteger scope;
    BeginScope(scope);
    Statement();
    EndScope(scope);
    if (_lex._prevtoken != '}' && _lex._prevtoken != ';') OptionalSemicolon();
    Expect(TK_WHILE);
    const SQInteger continuetrg = _fs->GetCurrentPos();
    Expect('(');
    CommaExpr();
    Expect(')');
    _fs->AddInstruction(_OP_JZ, _fs->PopTarget(), 1);
    _fs->AddInstruction(_OP_JMP, 0, jmptrg - _fs->GetCurrentPos() - 1);
    EndLoop(loop, continuetrg + 1);
  }

  void ForStatement() {
    Lex();
    SQInteger scope;
    BeginScope(scope);
    Expect('(');
    if (_token == TK_LOCAL)
      LocalDeclStatement();
    else if (_token != ';') {
      CommaExpr();
      _fs->PopTarget();
    }
    Expect(';');
    const SQInteger jmppos = _fs->GetCurrentPos();
    SQInteger jzpos = -1;
    SqVec<SQInteger> exits;
    if (_token != ';') {
      Condition(exits, ';');
      jzpos = _fs->GetCurrentPos();
    } else {
      Lex();
    }
    const SQInteger expstart = _fs->GetCurrentPos() + 1;
    if (_token != ')') {
      CommaExpr();
      _fs->DiscardTarget();
    }
    Expect(')');
    const SQInteger expend = _fs->GetCurrentPos();
    const SQInteger expsize = expend - expstart + 1;
    SqVec<SQInstruction> exp;
    SqVec<SQInteger> explines;
    for (SQInteger i = 0; i < expsize; ++i) {
      exp.push_back(_fs->Instr(expstart + i));
      explines.push_back(_fs->LineAt(expstart + i));
    }
    PopCode(expsize);
    SQLoopInfo* loop = BeginLoop(false);
    SQInteger bodyscope;
    BeginScope(bodyscope);
    Statement();
    EndScope(bodyscope);
    const SQInteger continuetrg = _fs->GetCurrentPos();
    const SQInteger savedline = _fs->_curline;
    for (SQInteger i = 0; i < expsize; ++i) {
      const SQInstruction& in = exp[static_cast<SQUnsignedInteger>(i)];
      _fs->_curline = explines[static_cast<SQUnsignedInteger>(i)];
      _fs->AddInstruction(in.op, in._arg0, in._arg1, in._arg2, in._arg3);
    }
    _fs->_curline = savedline;
    if (jzpos >= 0)
      EmitLoopBack(jmppos, jzpos);
    else
      _fs->AddInstruction(_OP_JMP, 0, jmppos - _fs->GetCurrentPos() - 1);
    PatchExits(exits, _fs->GetCurrentPos() + 1);
    EndLoop(loop, continuetrg + 1);
    EndScope(scope);
  }

  void ForEachStatement() {
    Lex();
    Expect('(');
    SQObjectPtr valname = Expect(TK_IDENTIFIER), idxname;
    if (_token == ',') {
      idxname = valname;
      Lex();
      valname = Expect(TK_IDENTIFIER);
    } else {
      idxname = SQObjectPtr(_ss->Str("@INDEX@"));
    }
    Expect(TK_IN);
    SQInteger scope;
    BeginScope(scope);
    CommaExpr();
    Expect(')');
    const SQInteger container = _fs->TopTarget();
    const SQInteger indexpos = _fs->PushLocalVariable(idxname);
    _fs->AddInstruction(_OP_LOADNULLS, indexpos, 1);
    const SQInteger valuepos = _fs->PushLocalVariable(valname);
    _fs->AddInstruction(_OP_LOADNULLS, valuepos, 1);
    const SQInteger itrpos = _fs->PushLocalVariable(SQObjectPtr(_ss->Str("@ITERATOR@")));
    _fs->AddInstruction(_OP_LOADNULLS, itrpos, 1);
    const SQInteger jmppos = _fs->GetCurrentPos();
    _fs->AddInstruction(_OP_FOREACH, container, 0, indexpos);
    const SQInteger foreachpos = _fs->GetCurrentPos();
    _fs->AddInstruction(_OP_POSTFOREACH, container, 0, indexpos);
    SQLoopInfo* loop = BeginLoop(false);
    SQInteger bodyscope;
    BeginScope(bodyscope);
    Statement();
    EndScope(bodyscope);
    _fs->AddInstruction(_OP_JMP, 0, jmppos - _fs->GetCurrentPos() - 1);
    _fs->SetInstructionParam(foreachpos, 1, _fs->GetCurrentPos() - foreachpos);
    _fs->SetInstructionParam(foreachpos + 1, 1, _fs->GetCurrentPos() - foreachpos);
    EndLoop(loop, foreachpos);
    EndScope(scope);
  }

  void SwitchStatement() {
    Lex();
    Expect('(');
    CommaExpr();
    Expect(')');
    Expect('{');
    const SQInteger expr = _fs->TopTarget();
    bool bfirst = true;
    SQInteger tonextcondjmp = -1;
    SQInteger skipcondjmp = -1;
    SQLoopInfo* loop = BeginLoop(true);
    while (_token == TK_CASE) {
      if (!bfirst) {
        _fs->AddInstruction(_OP_JMP, 0, 0);
        skipcondjmp = _fs->GetCurrentPos();
        _fs->SetInstructionParam(tonextcondjmp, 1, _fs->GetCurrentPos() - tonextcondjmp);
      }
      Lex();
      Expression();
      Expect(':');
      const SQInteger trg = _fs->PopTarget();
      const SQInteger eqtarget = _fs->PushTarget();
      _fs->AddInstruction(_OP_EQ, eqtarget, trg, expr, 0);
      _fs->PopTarget();
      _fs->AddInstruction(_OP_JZ, eqtarget, 0);
      if (skipcondjmp != -1) _fs->SetInstructionParam(skipcondjmp, 1, _fs->GetCurrentPos() - skipcondjmp);
      tonextcondjmp = _fs->GetCurrentPos();
      SQInteger scope;
      BeginScope(scope);
      Statements();
      EndScope(scope);
      bfirst = false;
    }
    if (tonextcondjmp != -1) _fs->SetInstructionParam(tonextcondjmp, 1, _fs->GetCurrentPos() - tonextcondjmp);
    if (_token == TK_DEFAULT) {
      Lex();
      Expect(':');
      SQInteger scope;
      BeginScope(scope);
      Statements();
      EndScope(scope);
    }
    Expect('}');
    _fs->PopTarget();
    EndLoop(loop, 0);
  }

  void LocalDeclStatement() {
    Lex();
    if (_token == TK_FUNCTION) {
      Lex();
      SQObjectPtr varname = Expect(TK_IDENTIFIER);
      Expect('(');
      CreateFunction(varname, false);
      _fs->AddInstruction(_OP_CLOSURE, _fs->PushTarget(), static_cast<SQInteger>(_fs->_functions.size()) - 1, 0);
      _fs->PopTarget();
      _fs->PushLocalVariable(varname);
      return;
    }
    do {
      SQObjectPtr varname = Expect(TK_IDENTIFIER);
      if (_token == '=') {
        Lex();
        Expression();
        const SQInteger src = _fs->PopTarget();
        const SQInteger dest = _fs->PushTarget();
        if (dest != src) _fs->AddInstruction(_OP_MOVE, dest, src);
      } else {
        _fs->AddInstruction(_OP_LOADNULLS, _fs->PushTarget(), 1);
      }
      _fs->PopTarget();
      _fs->PushLocalVariable(varname);
      if (_token != ',') break;
      Lex();
    } while (true);
  }

  void FunctionStatement() {
    Lex();
    SQObjectPtr id = Expect(TK_IDENTIFIER);
    _fs->PushTarget(0);
    _fs->AddInstruction(_OP_LOAD, _fs->PushTarget(), _fs->GetConstant(id));
    if (_token == TK_DOUBLE_COLON) Emit2ArgsOP(_OP_GET);
    while (_token == TK_DOUBLE_COLON) {
      Lex();
      id = Expect(TK_IDENTIFIER);
      _fs->AddInstruction(_OP_LOAD, _fs->PushTarget(), _fs->GetConstant(id));
      if (_token == TK_DOUBLE_COLON) Emit2ArgsOP(_OP_GET);
    }
    Expect('(');
    CreateFunction(id, false);
    _fs->AddInstruction(_OP_CLOSURE, _fs->PushTarget(), static_cast<SQInteger>(_fs->_functions.size()) - 1, 0);
    EmitDerefOp(_OP_NEWSLOT);
    _fs->PopTarget();
  }

  // Parses the expression after the current token as a place to write to (no get emitted),
  // failing with notPlace when it is a plain value; returns the state to restore afterwards.
  ExpState LexTarget(const char* notPlace) {
    Lex();
    const ExpState saved = _es;
    _es = ExpState();
    _es.donot_get = true;
    PrefixedExpr();
    if (_es.etype == EXPR) Error("%s", notPlace);
    return saved;
  }

  void ClassStatement() {
    const ExpState es = LexTarget("invalid class name");
    if (_es.etype == OBJECT || _es.etype == BASE) {
      ClassExp();
      EmitDerefOp(_OP_NEWSLOT);
      _fs->PopTarget();
    } else {
      Error("cannot create a class in a local with the syntax(class <local>)");
    }
    _es = es;
  }

  void EnumStatement() {
    Lex();
    SQObjectPtr id = Expect(TK_IDENTIFIER);
    Expect('{');
    SQObjectPtr table(SQTable::Create(_ss, 0));
    SQInteger nval = 0;
    while (_token != '}') {
      SQObjectPtr key = Expect(TK_IDENTIFIER);
      SQObjectPtr val;
      if (_token == '=') {
        Lex();
        val = ExpectScalar();
      } else {
        val = SQObjectPtr(nval++);
      }
      _table(table)->NewSlot(key, val);
      if (_token == ',') Lex();
    }
    _table(_ss->_consts)->NewSlot(id, table);
    Lex();
  }

  void TryCatchStatement() {
    Lex();
    _fs->AddInstruction(_OP_PUSHTRAP, 0, 0);
    _fs->_traps++;
    if (!_fs->_loops.empty()) _fs->_loops.back()->_traps++;
    const SQInteger trappos = _fs->GetCurrentPos();
    {
      SQInteger scope;
      BeginScope(scope);
      Statement();
      EndScope(scope);
    }
    _fs->_traps--;
    _fs->AddInstruction(_OP_POPTRAP, 1, 0);
    if (!_fs->_loops.empty()) _fs->_loops.back()->_traps--;
    _fs->AddInstruction(_OP_JMP, 0, 0);
    const SQInteger jmppos = _fs->GetCurrentPos();
    _fs->SetInstructionParam(trappos, 1, _fs->GetCurrentPos() - trappos);
    Expect(TK_CATCH);
    Expect('(');
    SQObjectPtr exid = Expect(TK_IDENTIFIER);
    Expect(')');
    {
      SQInteger scope;
      BeginScope(scope);
      const SQInteger ex_target = _fs->PushLocalVariable(exid);
      _fs->SetInstructionParam(trappos, 0, ex_target);
      Statement();
      _fs->SetInstructionParam(jmppos, 1, _fs->GetCurrentPos() - jmppos);
      EndScope(scope);
    }
  }

  // ---- expressions ----
  void CommaExpr() {
    for (Expression(); _token == ','; _fs->PopTarget(), Lex(), CommaExpr()) {}
  }

  void Expression() {
    DepthGuard guard(this);
    ExpState es = _es;
    _es = ExpState();
    LogicalOrExp();
    switch (_token) {
      case '=':
      case TK_NEWSLOT:
      case TK_MINUSEQ:
      case TK_PLUSEQ:
      case TK_MULEQ:
      case TK_DIVEQ:
      case TK_MODEQ: {
        const SQInteger op = _token;
        const SQInteger ds = _es.etype;
        const SQInteger pos = _es.epos;
        if (ds == EXPR) Error("can't assign expression");
        Lex();
        Expression();
        switch (op) {
          case TK_NEWSLOT:
            if (ds == OBJECT || ds == BASE)
              EmitDerefOp(_OP_NEWSLOT);
            else
              Error("can't 'create' a local slot");
            break;
          case '=':
            switch (ds) {
              case LOCAL: {
                const SQInteger src = _fs->PopTarget();
                const SQInteger dst = _fs->TopTarget();
                if (!_fs->RedirectLast(src, dst, true) && !RedirectTernary(src, dst))
                  _fs->AddInstruction(_OP_MOVE, dst, src);
                break;
              }
              case OBJECT:
              case BASE: EmitDerefOp(_OP_SET); break;
              case OUTER: {
                const SQInteger src = _fs->PopTarget();
                const SQInteger dst = _fs->PushTarget();
                _fs->AddInstruction(_OP_SETOUTER, dst, pos, src);
                break;
              }
              default: break;
            }
            break;
          default: EmitCompoundArith(op, ds, pos); break;
        }
        break;
      }
      case '?': {
        Lex();
        EmitJumpIfFalse(_fs->PopTarget());
        const SQInteger jzpos = _fs->GetCurrentPos();
        const SQInteger trg = _fs->PushTarget();
        Expression();
        const SQInteger first_exp = _fs->PopTarget();
        if (trg != first_exp && !_fs->RedirectLast(first_exp, trg, false))
          _fs->AddInstruction(_OP_MOVE, trg, first_exp);
        const SQInteger endfirstexp = _fs->GetCurrentPos();
        _fs->AddInstruction(_OP_JMP, 0, 0);
        const SQInteger jmppos = _fs->GetCurrentPos();
        Expect(':');
        Expression();
        const SQInteger second_exp = _fs->PopTarget();
        if (trg != second_exp && !_fs->RedirectLast(second_exp, trg, false))
          _fs->AddInstruction(_OP_MOVE, trg, second_exp);
        _fs->SetInstructionParam(jmppos, 1, _fs->GetCurrentPos() - jmppos);
        _fs->SetInstructionParam(jzpos, 1, endfirstexp - jzpos + 1);
        _fs->MarkJumpTarget();
        if (trg != first_exp && trg != second_exp) _ternary = SQTernary{_fs, trg, endfirstexp, _fs->GetCurrentPos()};
        break;
      }
      default: break;
    }
    _es = es;
  }

  // A ?: just compiled into the temporary `from` stores its branches' values into `to`
  // instead (each branch ends with its write of the result).
  bool RedirectTernary(SQInteger from, SQInteger to) {
    const SQTernary& t = _ternary;
    if (t.fs != _fs || t.trg != from || t.secondpos != _fs->GetCurrentPos() || _fs->IsLocal(from)) return false;
    _fs->SetInstructionParam(t.firstpos, 0, to);
    _fs->SetInstructionParam(t.secondpos, 0, to);
    return true;
  }

  static uint8_t ArithOp(SQInteger tok) {
    switch (tok) {
      case TK_PLUSEQ:
      case '+': return _OP_ADD;
      case TK_MINUSEQ:
      case '-': return _OP_SUB;
      case TK_MULEQ:
      case '*': return _OP_MUL;
      case TK_DIVEQ:
      case '/': return _OP_DIV;
      default: return _OP_MOD;
    }
  }
  static SQInteger ArithChar(SQInteger tok) {
    switch (tok) {
      case TK_PLUSEQ: return '+';
      case TK_MINUSEQ: return '-';
      case TK_MULEQ: return '*';
      case TK_DIVEQ: return '/';
      default: return '%';
    }
  }

  void EmitCompoundArith(SQInteger tok, SQInteger etype, SQInteger pos) {
    switch (etype) {
      case LOCAL: {
        const SQInteger val = _fs->PopTarget();
        const SQInteger src = _fs->PopTarget();
        if (EmitImmediateArith(ArithOp(tok), src, val, src)) break;
        const SQInteger lit = TakeLoadedNumber(val, src);
        if (lit >= 0)
          _fs->AddInstruction(ArithOp(tok), _fs->PushTarget(src), src, lit, kLiteralOperand);
        else
          _fs->AddInstruction(ArithOp(tok), _fs->PushTarget(src), src, val);
        break;
      }
      case OBJECT:
      case BASE: {
        const SQInteger val = _fs->PopTarget();
        const SQInteger key = _fs->PopTarget();
        const SQInteger src = _fs->PopTarget();
        _fs->AddInstruction(_OP_COMPARITH, _fs->PushTarget(), (src << 16) | val, key, ArithChar(tok));
        break;
      }
      case OUTER: {
        const SQInteger val = _fs->TopTarget();
        const SQInteger tmp = _fs->PushTarget();
        _fs->AddInstruction(_OP_GETOUTER, tmp, pos);
        _fs->AddInstruction(ArithOp(tok), tmp, tmp, val);
        _fs->AddInstruction(_OP_SETOUTER, tmp, pos, tmp);
        _fs->PopTarget();
        _fs->PopTarget();
        const SQInteger r = _fs->PushTarget();
        if (r != tmp) _fs->AddInstruction(_OP_MOVE, r, tmp);
        break;
      }
      default: break;
    }
  }

  // The number a _OP_LOADINT or _OP_LOADFLOAT instruction loads.
  static SQObjectPtr LoadedNumber(const SQInstruction& ld) {
    if (ld.op == _OP_LOADINT) return SQObjectPtr(static_cast<SQInteger>(ld._arg1));
    SQFloat f;
    memcpy(&f, &ld._arg1, sizeof f);
    return SQObjectPtr(f);
  }

  // The last instruction when it loads a number into the temporary reg (not other) and nothing
  // jumps to it, else null.
  const SQInstruction* LastNumberLoad(SQInteger reg, SQInteger other) {
    const SQInteger last = _fs->GetCurrentPos();
    if (last < 0 || _fs->IsLocal(reg) || reg == other || _fs->LastIsJumpTarget()) return nullptr;
    const SQInstruction& ld = _fs->Instr(last);
    if ((ld.op != _OP_LOADINT && ld.op != _OP_LOADFLOAT) || ld._arg0 != reg) return nullptr;
    return &ld;
  }

  // A number loaded into the temporary reg by the last instruction becomes a literal operand:
  // the load is removed and the literal's index returned (-1 when that does not apply).
  SQInteger TakeLoadedNumber(SQInteger reg, SQInteger other) {
    const SQInstruction* ld = LastNumberLoad(reg, other);
    if (!ld) return -1;
    const SQInteger lit = _fs->GetConstant(LoadedNumber(*ld));
    if (lit > 255) return -1;
    PopCode(1);
    return lit;
  }

  // For + and -: an integer loaded into the temporary reg by the last instruction becomes the
  // immediate of ADDI or SUBI (the load is removed), the result pushed as target (-1: a new
  // temporary). False (nothing done) when that does not apply.
  bool EmitImmediateArith(uint8_t op, SQInteger src, SQInteger reg, SQInteger target) {
    if (op != _OP_ADD && op != _OP_SUB) return false;
    const SQInstruction* ld = LastNumberLoad(reg, src);
    if (!ld || ld->op != _OP_LOADINT) return false;
    const SQInteger imm = ld->_arg1;
    PopCode(1);
    _fs->AddInstruction(op == _OP_ADD ? _OP_ADDI : _OP_SUBI, _fs->PushTarget(target), imm, src);
    return true;
  }

  template <typename F>
  void BinExp(uint8_t op, F f, SQInteger op3 = 0) {
    Lex();
    (this->*f)();
    const SQInteger rhs = _fs->PopTarget();
    const SQInteger lhs = _fs->PopTarget();
    const bool takesliteral = op != _OP_EXISTS && op != _OP_INSTANCEOF;
    if (takesliteral && EmitImmediateArith(op, lhs, rhs, -1)) {
      _es.etype = EXPR;
      return;
    }
    const SQInteger lit = takesliteral ? TakeLoadedNumber(rhs, lhs) : -1;
    if (lit >= 0)
      _fs->AddInstruction(op, _fs->PushTarget(), lhs, lit, op3 | kLiteralOperand);
    else
      _fs->AddInstruction(op, _fs->PushTarget(), lhs, rhs, op3);
    _es.etype = EXPR;
  }

  // a || b and a && b: the left value stays in the target when it decides the result.
  void ShortCircuit(SQInteger tok, uint8_t op, void (Compiler::*operand)(), void (Compiler::*self)()) {
    (this->*operand)();
    while (_token == tok) {
      const SQInteger first = _fs->PopTarget();
      const SQInteger trg = _fs->PushTarget();
      _fs->AddInstruction(op, trg, 0, first, 0);
      const SQInteger jpos = _fs->GetCurrentPos();
      if (trg != first) _fs->AddInstruction(_OP_MOVE, trg, first);
      Lex();
      (this->*self)();
      const SQInteger second = _fs->PopTarget();
      if (trg != second && !_fs->RedirectLast(second, trg, false)) _fs->AddInstruction(_OP_MOVE, trg, second);
      _fs->SetInstructionParam(jpos, 1, _fs->GetCurrentPos() - jpos);
      _fs->MarkJumpTarget();
      if (op == _OP_AND && _depth == _conddepth)
        _condands.push_back(SQLogicalAnd{_fs, _depth, jpos, first, trg, _fs->GetCurrentPos()});
      _es.etype = EXPR;
    }
  }
  void LogicalOrExp() { ShortCircuit(TK_OR, _OP_OR, &Compiler::LogicalAndExp, &Compiler::LogicalOrExp); }
  void LogicalAndExp() { ShortCircuit(TK_AND, _OP_AND, &Compiler::BitwiseOrExp, &Compiler::LogicalAndExp); }
  void BitwiseOrExp() {
    BitwiseXorExp();
    while (_token == '|') BinExp(_OP_BITW, &Compiler::BitwiseXorExp, BW_OR);
  }
  void BitwiseXorExp() {
    BitwiseAndExp();
    while (_token == '^') BinExp(_OP_BITW, &Compiler::BitwiseAndExp, BW_XOR);
  }
  void BitwiseAndExp() {
    EqExp();
    while (_token == '&') BinExp(_OP_BITW, &Compiler::EqExp, BW_AND);
  }
  void EqExp() {
    CompExp();
    for (;;) {
      switch (_token) {
        case TK_EQ: BinExp(_OP_EQ, &Compiler::CompExp); break;
        case TK_NE: BinExp(_OP_NE, &Compiler::CompExp); break;
        case TK_3WAYSCMP: BinExp(_OP_CMP, &Compiler::CompExp, CMP_3W); break;
        default: return;
      }
    }
  }
  void CompExp() {
    ShiftExp();
    for (;;) {
      switch (_token) {
        case '>': BinExp(_OP_CMP, &Compiler::ShiftExp, CMP_G); break;
        case '<': BinExp(_OP_CMP, &Compiler::ShiftExp, CMP_L); break;
        case TK_GE: BinExp(_OP_CMP, &Compiler::ShiftExp, CMP_GE); break;
        case TK_LE: BinExp(_OP_CMP, &Compiler::ShiftExp, CMP_LE); break;
        case TK_IN: BinExp(_OP_EXISTS, &Compiler::ShiftExp); break;
        case TK_INSTANCEOF: BinExp(_OP_INSTANCEOF, &Compiler::ShiftExp); break;
        default: return;
      }
    }
  }
  void ShiftExp() {
    PlusExp();
    for (;;) {
      switch (_token) {
        case TK_USHIFTR: BinExp(_OP_BITW, &Compiler::PlusExp, BW_USHIFTR); break;
        case TK_SHIFTL: BinExp(_OP_BITW, &Compiler::PlusExp, BW_SHIFTL); break;
        case TK_SHIFTR: BinExp(_OP_BITW, &Compiler::PlusExp, BW_SHIFTR); break;
        default: return;
      }
    }
  }
  void PlusExp() {
    MultExp();
    for (;;) {
      switch (_token) {
        case '+':
        case '-': BinExp(ArithOp(_token), &Compiler::MultExp); break;
        default: return;
      }
    }
  }
  void MultExp() {
    PrefixedExpr();
    for (;;) {
      switch (_token) {
        case '*':
        case '/':
        case '%': BinExp(ArithOp(_token), &Compiler::PrefixedExpr); break;
        default: return;
      }
    }
  }

  bool NeedGet() const {
    switch (_token) {
      case '=':
      case '(':
      case TK_NEWSLOT:
      case TK_MODEQ:
      case TK_MULEQ:
      case TK_DIVEQ:
      case TK_MINUSEQ:
      case TK_PLUSEQ:
      case TK_PLUSPLUS:
      case TK_MINUSMINUS: return false;
      default: break;
    }
    return !_es.donot_get || (_token == '.' || _token == '[');
  }

  // When the last instruction loaded a literal into reg (a temporary), removes it and
  // returns the literal's index, so the consumer can take the literal directly.
  bool TakeLoadedLiteral(SQInteger reg, SQInteger& lit) {
    const SQInteger last = _fs->GetCurrentPos();
    if (last < 0 || _fs->IsLocal(reg) || _fs->LastIsJumpTarget()) return false;
    const SQInstruction& i = _fs->Instr(last);
    if (i.op != _OP_LOAD || i._arg0 != reg) return false;
    lit = i._arg1;
    PopCode(1);
    return true;
  }
  // object[key] where key was just loaded from a literal becomes one GETK.
  void EmitGet() {
    const SQInteger key = _fs->PopTarget();
    const SQInteger obj = _fs->PopTarget();
    SQInteger lit;
    if (TakeLoadedLiteral(key, lit))
      _fs->AddInstruction(_OP_GETK, _fs->PushTarget(), lit, obj);
    else
      _fs->AddInstruction(_OP_GET, _fs->PushTarget(), obj, key);
  }

  void Emit2ArgsOP(uint8_t op, SQInteger p3 = 0) {
    const SQInteger p2 = _fs->PopTarget();
    const SQInteger p1 = _fs->PopTarget();
    _fs->AddInstruction(op, _fs->PushTarget(), p1, p2, p3);
  }
  void EmitDerefOp(uint8_t op) {
    const SQInteger val = _fs->PopTarget();
    const SQInteger key = _fs->PopTarget();
    const SQInteger src = _fs->PopTarget();
    _fs->AddInstruction(op, _fs->PushTarget(), src, key, val);
  }

  void PrefixedExpr() {
    Factor();
    for (;;) {
      switch (_token) {
        case '.': {
          Lex();
          _fs->AddInstruction(_OP_LOAD, _fs->PushTarget(), _fs->GetConstant(Expect(TK_IDENTIFIER)));
          if (_es.etype == BASE) {
            EmitGet();
            _es.etype = EXPR;
            _es.epos = _fs->TopTarget();
          } else {
            if (NeedGet()) EmitGet();
            _es.etype = OBJECT;
          }
          break;
        }
        case '[': {
          if (_lex._prevtoken == '\n') Error("cannot brake deref/or comma needed after [exp]=value slot declaration");
          Lex();
          Expression();
          Expect(']');
          if (_es.etype == BASE) {
            Emit2ArgsOP(_OP_GET);
            _es.etype = EXPR;
            _es.epos = _fs->TopTarget();
          } else {
            if (NeedGet()) Emit2ArgsOP(_OP_GET);
            _es.etype = OBJECT;
          }
          break;
        }
        case TK_MINUSMINUS:
        case TK_PLUSPLUS: {
          if (IsEndOfStatement()) return;
          const SQInteger diff = _token == TK_MINUSMINUS ? -1 : 1;
          Lex();
          switch (_es.etype) {
            case EXPR: Error("can't '++' or '--' an expression");
            case OBJECT:
            case BASE: Emit2ArgsOP(_OP_PINC, diff); break;
            case LOCAL: {
              const SQInteger src = _fs->PopTarget();
              _fs->AddInstruction(_OP_PINCL, _fs->PushTarget(), src, 0, diff);
              break;
            }
            case OUTER: {
              const SQInteger tmp1 = _fs->PushTarget();
              const SQInteger tmp2 = _fs->PushTarget();
              _fs->AddInstruction(_OP_GETOUTER, tmp2, _es.epos);
              _fs->AddInstruction(_OP_PINCL, tmp1, tmp2, 0, diff);
              _fs->AddInstruction(_OP_SETOUTER, tmp2, _es.epos, tmp2);
              _fs->PopTarget();
              break;
            }
            default: break;
          }
          _es.etype = EXPR;
          return;
        }
        case '(': {
          switch (_es.etype) {
            case OBJECT: {
              const SQInteger key = _fs->PopTarget();
              const SQInteger table = _fs->PopTarget();
              const SQInteger closure = _fs->PushTarget();
              const SQInteger ttarget = _fs->PushTarget();
              SQInteger lit;
              if (TakeLoadedLiteral(key, lit))
                _fs->AddInstruction(_OP_PREPCALLK, closure, lit, table, ttarget);
              else
                _fs->AddInstruction(_OP_PREPCALL, closure, key, table, ttarget);
              break;
            }
            case BASE: _fs->AddInstruction(_OP_MOVE, _fs->PushTarget(), 0); break;
            case OUTER:
              _fs->AddInstruction(_OP_GETOUTER, _fs->PushTarget(), _es.epos);
              _fs->AddInstruction(_OP_MOVE, _fs->PushTarget(), 0);
              break;
            default: _fs->AddInstruction(_OP_MOVE, _fs->PushTarget(), 0); break;
          }
          _es.etype = EXPR;
          Lex();
          FunctionCallArgs();
          break;
        }
        default: return;
      }
    }
  }

  void MoveIfCurrentTargetIsLocal() {
    const SQInteger trg = _fs->TopTarget();
    if (_fs->IsLocal(trg)) {
      _fs->PopTarget();
      _fs->AddInstruction(_OP_MOVE, _fs->PushTarget(), trg);
    }
  }

  void FunctionCallArgs() {
    SQInteger nargs = 1;
    while (_token != ')') {
      Expression();
      MoveIfCurrentTargetIsLocal();
      nargs++;
      if (_token == ',') {
        Lex();
        if (_token == ')') Error("expression expected, found ')'");
      } else if (_token != ')') {
        Error("expected ')' or ','");
      }
    }
    Lex();
    for (SQInteger i = 0; i < nargs - 1; ++i) _fs->PopTarget();
    const SQInteger stackbase = _fs->PopTarget();
    const SQInteger closure = _fs->PopTarget();
    _fs->AddInstruction(_OP_CALL, _fs->PushTarget(), closure, stackbase, nargs);
  }

  void EmitLoadConstInt(SQInteger value, SQInteger target) {
    if (target < 0) target = _fs->PushTarget();
    _fs->AddInstruction(_OP_LOADINT, target, value);
  }
  void EmitLoadConstFloat(SQFloat value, SQInteger target) {
    if (target < 0) target = _fs->PushTarget();
    SQInteger bits;
    memcpy(&bits, &value, sizeof bits);
    _fs->AddInstruction(_OP_LOADFLOAT, target, bits);
  }

  void Factor() {
    _es.etype = EXPR;
    switch (_token) {
      case TK_STRING_LITERAL:
        _fs->AddInstruction(_OP_LOAD, _fs->PushTarget(), _fs->GetConstant(Str(_lex._svalue)));
        Lex();
        break;
      case TK_BASE:
        Lex();
        _fs->AddInstruction(_OP_GETBASE, _fs->PushTarget());
        _es.etype = BASE;
        _es.epos = _fs->TopTarget();
        return;
      case TK_IDENTIFIER:
      case TK_CONSTRUCTOR:
      case TK_THIS: {
        SQObjectPtr id;
        switch (_token) {
          case TK_IDENTIFIER: id = Str(_lex._svalue); break;
          case TK_THIS: id = SQObjectPtr(_ss->Str("this")); break;
          default: id = SQObjectPtr(_ss->Str("constructor")); break;
        }
        Lex();
        SQInteger pos;
        SQObjectPtr constant;
        if ((pos = _fs->GetLocalVariable(id)) != -1) {
          _fs->PushTarget(pos);
          _es.etype = LOCAL;
          _es.epos = pos;
        } else if ((pos = _fs->GetOuterVariable(id)) != -1) {
          if (NeedGet()) {
            _es.epos = _fs->PushTarget();
            _fs->AddInstruction(_OP_GETOUTER, _es.epos, pos);
          } else {
            _es.etype = OUTER;
            _es.epos = pos;
          }
        } else if (_table(_ss->_consts)->Get(id, constant)) {
          SQObjectPtr constval = constant;
          if (type(constant) == OT_TABLE) {
            Expect('.');
            SQObjectPtr constid = Expect(TK_IDENTIFIER);
            if (!_table(constant)->Get(constid, constval))
              Error("invalid constant [%s.%s]", _string(id)->_val, _string(constid)->_val);
          }
          _es.epos = _fs->PushTarget();
          switch (type(constval)) {
            case OT_INTEGER: EmitLoadConstInt(_integer(constval), _es.epos); break;
            case OT_FLOAT: EmitLoadConstFloat(_float(constval), _es.epos); break;
            case OT_BOOL: _fs->AddInstruction(_OP_LOADBOOL, _es.epos, _integer(constval)); break;
            default: _fs->AddInstruction(_OP_LOAD, _es.epos, _fs->GetConstant(constval)); break;
          }
          _es.etype = EXPR;
        } else {
          _fs->PushTarget(0);
          _fs->AddInstruction(_OP_LOAD, _fs->PushTarget(), _fs->GetConstant(id));
          if (NeedGet()) EmitGet();
          _es.etype = OBJECT;
        }
        return;
      }
      case TK_DOUBLE_COLON:
        _fs->AddInstruction(_OP_LOADROOT, _fs->PushTarget());
        _es.etype = OBJECT;
        _token = '.';  // continue as a member access of the root table
        _es.epos = -1;
        return;
      case TK_NULL:
        _fs->AddInstruction(_OP_LOADNULLS, _fs->PushTarget(), 1);
        Lex();
        break;
      case TK_INTEGER:
        EmitLoadConstInt(_lex._nvalue, -1);
        Lex();
        break;
      case TK_FLOAT:
        EmitLoadConstFloat(_lex._fvalue, -1);
        Lex();
        break;
      case TK_TRUE:
      case TK_FALSE:
        _fs->AddInstruction(_OP_LOADBOOL, _fs->PushTarget(), _token == TK_TRUE ? 1 : 0);
        Lex();
        break;
      case '[': {
        _fs->AddInstruction(_OP_NEWOBJ, _fs->PushTarget(), 0, 0, NOT_ARRAY);
        const SQInteger apos = _fs->GetCurrentPos();
        SQInteger key = 0;
        Lex();
        while (_token != ']') {
          Expression();
          if (_token == ',') Lex();
          const SQInteger val = _fs->PopTarget();
          const SQInteger array = _fs->TopTarget();
          _fs->AddInstruction(_OP_APPENDARRAY, array, val, AAT_STACK);
          key++;
        }
        _fs->SetInstructionParam(apos, 1, key);
        Lex();
        break;
      }
      case '{':
        _fs->AddInstruction(_OP_NEWOBJ, _fs->PushTarget(), 0, 0, NOT_TABLE);
        Lex();
        ParseTableOrClass(',', '}');
        break;
      case TK_FUNCTION: FunctionExp(false); break;
      case '@': FunctionExp(true); break;
      case TK_CLASS:
        Lex();
        ClassExp();
        break;
      case '-':
        Lex();
        switch (_token) {
          case TK_INTEGER:
            EmitLoadConstInt(static_cast<SQInteger>(0u - static_cast<uint32_t>(_lex._nvalue)), -1);
            Lex();
            break;
          case TK_FLOAT:
            EmitLoadConstFloat(-_lex._fvalue, -1);
            Lex();
            break;
          default: UnaryOP(_OP_NEG); break;
        }
        break;
      case '!':
        Lex();
        UnaryOP(_OP_NOT);
        break;
      case '~':
        Lex();
        UnaryOP(_OP_BWNOT);
        break;
      case TK_TYPEOF:
        Lex();
        UnaryOP(_OP_TYPEOF);
        break;
      case TK_RESUME:
        Lex();
        UnaryOP(_OP_RESUME);
        break;
      case TK_CLONE:
        Lex();
        UnaryOP(_OP_CLONE);
        break;
      case TK_MINUSMINUS:
      case TK_PLUSPLUS: PrefixIncDec(_token); break;
      case TK_DELETE: DeleteExpr(); break;
      case '(':
        Lex();
        CommaExpr();
        Expect(')');
        break;
      case TK___LINE__:
        EmitLoadConstInt(_lex._tokenline, -1);
        Lex();
        break;
      case TK___FILE__:
        _fs->AddInstruction(_OP_LOAD, _fs->PushTarget(), _fs->GetConstant(_sourcename));
        Lex();
        break;
      default: Error("expression expected");
    }
  }

  void UnaryOP(uint8_t op) {
    DepthGuard guard(this);
    PrefixedExpr();
    const SQInteger src = _fs->PopTarget();
    _fs->AddInstruction(op, _fs->PushTarget(), src);
    _es.etype = EXPR;
  }

  void PrefixIncDec(SQInteger token) {
    const SQInteger diff = token == TK_MINUSMINUS ? -1 : 1;
    const ExpState es = LexTarget("can't '++' or '--' an expression");
    if (_es.etype == OBJECT || _es.etype == BASE) {
      Emit2ArgsOP(_OP_INC, diff);
    } else if (_es.etype == LOCAL) {
      const SQInteger src = _fs->TopTarget();
      _fs->AddInstruction(_OP_INCL, src, src, 0, diff);
    } else if (_es.etype == OUTER) {
      const SQInteger tmp = _fs->PushTarget();
      _fs->AddInstruction(_OP_GETOUTER, tmp, _es.epos);
      _fs->AddInstruction(_OP_INCL, tmp, tmp, 0, diff);
      _fs->AddInstruction(_OP_SETOUTER, tmp, _es.epos, tmp);
    }
    _es = es;
  }

  void DeleteExpr() {
    const ExpState es = LexTarget("can't delete an expression");
    if (_es.etype == OBJECT || _es.etype == BASE)
      Emit2ArgsOP(_OP_DELETE);
    else
      Error("cannot delete an (outer) local");
    _es = es;
  }

  void ParseTableOrClass(SQInteger separator, SQInteger terminator) {
    const SQInteger tpos = _fs->GetCurrentPos();
    SQInteger nkeys = 0;
    while (_token != terminator) {
      bool hasattrs = false;
      bool isstatic = false;
      if (separator == ';') {
        if (_token == TK_ATTR_OPEN) {
          _fs->AddInstruction(_OP_NEWOBJ, _fs->PushTarget(), 0, 0, NOT_TABLE);
          Lex();
          ParseTableOrClass(',', TK_ATTR_CLOSE);
          hasattrs = true;
        }
        if (_token == TK_STATIC) {
          isstatic = true;
          Lex();
        }
      }
      switch (_token) {
        case TK_FUNCTION:
        case TK_CONSTRUCTOR: {
          const SQInteger tk = _token;
          Lex();
          SQObjectPtr id = tk == TK_FUNCTION ? Expect(TK_IDENTIFIER) : SQObjectPtr(_ss->Str("constructor"));
          Expect('(');
          _fs->AddInstruction(_OP_LOAD, _fs->PushTarget(), _fs->GetConstant(id));
          CreateFunction(id, false);
          _fs->AddInstruction(_OP_CLOSURE, _fs->PushTarget(), static_cast<SQInteger>(_fs->_functions.size()) - 1, 0);
          break;
        }
        case '[':
          Lex();
          CommaExpr();
          Expect(']');
          Expect('=');
          Expression();
          break;
        case TK_STRING_LITERAL:
          if (separator == ',') {
            _fs->AddInstruction(_OP_LOAD, _fs->PushTarget(), _fs->GetConstant(Expect(TK_STRING_LITERAL)));
            if (_token == ':')
              Lex();
            else
              Expect('=');
            Expression();
            break;
          }
          [[fallthrough]];
        default:
          _fs->AddInstruction(_OP_LOAD, _fs->PushTarget(), _fs->GetConstant(Expect(TK_IDENTIFIER)));
          Expect('=');
          Expression();
          break;
      }
      if (_token == separator) Lex();
      nkeys++;
      const SQInteger val = _fs->PopTarget();
      const SQInteger key = _fs->PopTarget();
      if (hasattrs) _fs->PopTarget();
      const SQInteger table = _fs->TopTarget();
      if (separator == ';')
        _fs->AddInstruction(_OP_NEWSLOTA, (hasattrs ? 1 : 0) | (isstatic ? 2 : 0), table, key, val);
      else
        _fs->AddInstruction(_OP_NEWSLOT, kNoTarget, table, key, val);
    }
    if (separator == ',') _fs->SetInstructionParam(tpos, 1, nkeys);
    Lex();
  }

  void ClassExp() {
    SQInteger base = -1;
    SQInteger attrs = -1;
    if (_token == TK_EXTENDS) {
      Lex();
      Expression();
      base = _fs->TopTarget();
    }
    if (_token == TK_ATTR_OPEN) {
      Lex();
      _fs->AddInstruction(_OP_NEWOBJ, _fs->PushTarget(), 0, 0, NOT_TABLE);
      ParseTableOrClass(',', TK_ATTR_CLOSE);
      attrs = _fs->TopTarget();
    }
    Expect('{');
    if (attrs != -1) _fs->PopTarget();
    if (base != -1) _fs->PopTarget();
    _fs->AddInstruction(_OP_NEWOBJ, _fs->PushTarget(), base, attrs == -1 ? kNoTarget : attrs, NOT_CLASS);
    ParseTableOrClass(';', '}');
  }

  void FunctionExp(bool lambda) {
    Lex();
    Expect('(');
    CreateFunction(SQObjectPtr(), lambda);
    _fs->AddInstruction(_OP_CLOSURE, _fs->PushTarget(), static_cast<SQInteger>(_fs->_functions.size()) - 1, 0);
  }

  void CreateFunction(const SQObjectPtr& name, bool lambda) {
    SQFuncState* funcstate = SqNew<SQFuncState>(_ss, _fs, &Compiler::FsError, this);
    struct Guard {
      SQFuncState* f;
      ~Guard() { SqDelete(f); }
    } guard{funcstate};
    funcstate->_name = name;
    funcstate->_sourcename = _sourcename;
    funcstate->_curline = _lex._tokenline;
    funcstate->AddParameter(SQObjectPtr(_ss->Str("this")));
    SQInteger defparams = 0;
    while (_token != ')') {
      if (_token == TK_VARPARAMS) {
        if (defparams > 0) Error("function with default parameters cannot have variable number of parameters");
        funcstate->AddParameter(SQObjectPtr(_ss->Str("vargv")));
        funcstate->_varparams = true;
        Lex();
        if (_token != ')') Error("expected ')'");
        break;
      }
      SQObjectPtr paramname = Expect(TK_IDENTIFIER);
      funcstate->AddParameter(paramname);
      if (_token == '=') {
        Lex();
        Expression();
        funcstate->AddDefaultParam(_fs->TopTarget());
        defparams++;
      } else if (defparams > 0) {
        Error("expected '='");
      }
      if (_token == ',')
        Lex();
      else if (_token != ')')
        Error("expected ')' or ','");
    }
    Expect(')');
    for (SQInteger n = 0; n < defparams; ++n) _fs->PopTarget();
    SQFuncState* currchunk = _fs;
    _fs = funcstate;
    if (lambda) {
      Expression();
      _fs->AddInstruction(_OP_RETURN, 1, _fs->PopTarget());
    } else {
      Statement();
    }
    _fs->_curline = _lex._lasttokenline;
    _fs->AddInstruction(_OP_RETURN, kNoTarget);
    _fs->SetStackSize(0);
    SQObjectPtr proto(funcstate->BuildProto());
    _fs = currchunk;
    _fs->_functions.push_back(proto);
  }

  bool _lineinfo;
  SQInteger _depth = 0;
  // && operations compiled at the top of the statement condition being compiled
  struct SQLogicalAnd {
    SQFuncState* fs;
    SQInteger depth, andpos, first, trg, movepos;
  };
  SqVec<SQLogicalAnd> _condands;
  SQInteger _conddepth = -1;
  // the last ?: compiled: its result register and the positions of its two writes of it
  struct SQTernary {
    SQFuncState* fs;
    SQInteger trg, firstpos, secondpos;
  };
  SQTernary _ternary = {nullptr, -1, -1, -1};
  SQSharedState* _ss;
  SQLexer _lex;
  SQFuncState* _fs = nullptr;
  SQInteger _token = 0;
  ExpState _es;
  SQObjectPtr _sourcename;
  char _error[512] = {0};
  SQInteger _errline = 0;
  SQInteger _errcolumn = 0;
};

}  // namespace

bool SqCompile(SQVM* vm, const SQChar* src, SQInteger len, const SQChar* sourcename, SQObjectPtr& out, bool raiseerror,
               bool lineinfo) {
  Compiler c(vm, src, len, sourcename, lineinfo);
  const char* error = "";
  SQInteger line = 0, column = 0;
  if (c.Compile(out, error, line, column)) return true;
  SQSharedState* ss = vm->_sharedstate;
  if (raiseerror && ss->_compilererrorhandler)
    ss->_compilererrorhandler(vm, error, sourcename ? sourcename : "unknown", line, column);
  vm->_lasterror = SQObjectPtr(ss->Str(error));
  return false;
}
