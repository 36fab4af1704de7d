/* The Lua side of the native-call pair: the module benchnative sets the globals bench_point(x, y)
   (a userdata) and bench_mix(point, a, b, c), which computes what the sq runner's native does. */
#include <lauxlib.h>
#include <lua.h>

#define POINT_META "BenchPoint"
#define MODULO 1000003

typedef struct {
  lua_Integer x, y;
} Point;

static int point_new(lua_State* L) {
  Point* p = (Point*)lua_newuserdatauv(L, sizeof(Point), 0);
  p->x = luaL_checkinteger(L, 1);
  p->y = luaL_checkinteger(L, 2);
  luaL_setmetatable(L, POINT_META);
  return 1;
}

static int mix(lua_State* L) {
  const Point* p = (const Point*)luaL_checkudata(L, 1, POINT_META);
  lua_Integer a = luaL_checkinteger(L, 2);
  lua_Number b = luaL_checknumber(L, 3);
  lua_Integer c = luaL_checkinteger(L, 4);
  lua_pushinteger(L, (a * 31 + p->x * 7 + p->y + (lua_Integer)b + c) % MODULO);
  return 1;
}

int luaopen_benchnative(lua_State* L) {
  luaL_newmetatable(L, POINT_META);
  lua_pop(L, 1);
  lua_register(L, "bench_point", point_new);
  lua_register(L, "bench_mix", mix);
  return 0;
}
