# A loadcase of the default method whose subloadcases are rated by the default
# method and by ISO9790 (their curve files, pages and legends differ).
BEGIN GLOBAL_PARAMETERS
K 2
D_MIN 0.02
D_MAX 0.2
K_V 1
K_G 1
K_P 1
G_V 1
G_G 1
G_P 1
G_1 0.5
G_2 0.5
INT_MIN 0.8
A_THRES 0.05
B_THRES 0.05
A_EVAL 0.1
MIN_NORM 0.0
OUTPUT_FORMAT E
T_MIN/T_MAX x x
a_0/b_0 0.1 0.5
a_sigma/b_sigma 0 0
Y_NORM extremum
PreT_LC/PostT_LC 0.1 0.1
ISONAME_1-2/11-12 n n
B_DELTA_END 0
FONT_SMALL small
FONT_LARGE medium
DES_MOD Sled model v2
DES_GLO Frontal sled tests
WF_NORM yes
T_UNIT ms
END GLOBAL_PARAMETERS
BEGIN LOADCASE
  NAM_LC Side
  DES_LC Side sled, model and dummy
  WF_LC 1
  BEGIN SUBLOADCASE
    NAM_SLC Model
    DES_SLC Rated against the simulation
    WF_SLC 1
    BEGIN DATAFILES
      test1.tab mm-kg-ms y 0.0
      test2.tab mm-kg-ms y 0.0
      sim.tab mm-kg-ms y 0.0
    END DATAFILES
    BEGIN SIGNALS
      11CHST0000H3DSXA 0.5 42 10 50 x x x x x x x NOTSPEC 1 2 x x
      11FEMRLE00H3FOZA 0.5 extremum 15 45 2 1 1 x x x x femur_corridor.xy x x 1 5
    END SIGNALS
  END SUBLOADCASE
  BEGIN SUBLOADCASE
    NAM_SLC Dummy
    DES_SLC Biofidelity of the dummy
    METHOD ISO9790
    WF_SLC 1
    BEGIN DATAFILES
      test1.tab mm-kg-ms y 0.0
      test2.tab mm-kg-ms y 0.0
    END DATAFILES
    BEGIN SIGNALS
      11CHST0000H3DSXA 0.5 corridor 0 60 x x x x x x x iso_chest_corridor.xy x x x x
      11PELV0000H3ACXA 0.5 peak 10 40 x x x x x x x iso_pelvis_window.xy x x x x
    END SIGNALS
  END SUBLOADCASE
END LOADCASE
