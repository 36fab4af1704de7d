// Lexer: turns script text into tokens (keywords, identifiers, numbers, strings, operators),
// tracking line and column for error messages.
#pragma once
#include "SqObject.h"

enum SQToken {
  TK_EOB = 0,
  TK_IDENTIFIER = 258,
  TK_STRING_LITERAL,
  TK_INTEGER,
  TK_FLOAT,
  TK_BASE,
  TK_DELETE,
  TK_EQ,
  TK_NE,
  TK_LE,
  TK_GE,
  TK_SWITCH,
  TK_ARROW,
  TK_AND,
  TK_OR,
  TK_IF,
  TK_ELSE,
  TK_WHILE,
  TK_BREAK,
  TK_FOR,
  TK_DO,
  TK_NULL,
  TK_FOREACH,
  TK_IN,
  TK_NEWSLOT,
  TK_MODULO,
  TK_LOCAL,
  TK_CLONE,
  TK_FUNCTION,
  TK_RETURN,
  TK_TYPEOF,
  TK_UMINUS,
  TK_PLUSEQ,
  TK_MINUSEQ,
  TK_CONTINUE,
  TK_YIELD,
  TK_TRY,
  TK_CATCH,
  TK_THROW,
  TK_SHIFTL,
  TK_SHIFTR,
  TK_RESUME,
  TK_DOUBLE_COLON,
  TK_CASE,
  TK_DEFAULT,
  TK_THIS,
  TK_PLUSPLUS,
  TK_MINUSMINUS,
  TK_3WAYSCMP,
  TK_USHIFTR,
  TK_CLASS,
  TK_EXTENDS,
  TK_CONSTRUCTOR,
  TK_INSTANCEOF,
  TK_VARPARAMS,
  TK___LINE__,
  TK___FILE__,
  TK_TRUE,
  TK_FALSE,
  TK_MULEQ,
  TK_DIVEQ,
  TK_MODEQ,
  TK_ATTR_OPEN,
  TK_ATTR_CLOSE,
  TK_STATIC,
  TK_ENUM,
  TK_CONST
};

class SQLexer {
public:
  // Errors are reported through fail(message), which must not return.
  typedef void (*ErrorFn)(void* ud, const char* msg);
  SQLexer(const SQChar* src, SQInteger len, ErrorFn fail, void* ud);
  SQInteger Lex();
  static const char* Tok2Str(SQInteger tok);

  SQInteger _prevtoken = -1;
  SQInteger _curtoken = -1;
  SQInteger _currentline = 1;
  SQInteger _currentcolumn = 1;
  SQInteger _tokenline = 1;  // line of the last token returned
  SQInteger _lasttokenline = 1;
  SqText _svalue;
  SQInteger _nvalue = 0;
  SQFloat _fvalue = 0;

private:
  int Cur() const { return _pos < _len ? static_cast<unsigned char>(_src[_pos]) : 0; }
  bool AtEnd() const { return _pos >= _len; }
  void Next();
  SQInteger ReadString(int delim, bool verbatim);
  SQInteger ReadNumber();
  SQInteger ReadId();
  void Error(const char* msg) { _fail(_ud, msg); }

  const SQChar* _src;
  SQInteger _len;
  SQInteger _pos = 0;
  ErrorFn _fail;
  void* _ud;
};
