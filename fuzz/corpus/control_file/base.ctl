# Complete control file: every global parameter is given, so nothing is asked.
BEGIN GLOBAL_PARAMETERS
K 2
D_MIN 0.01
D_MAX 0.12
K_V 2
K_G 1
K_P 1
G_V 2
G_G 1
G_P 1
G_1 1
G_2 1
INT_MIN 0.8
A_THRES 0.03
B_THRES 0.75
A_EVAL 0.1
MIN_NORM 0.05
OUTPUT_FORMAT hypergraph
T_MIN/T_MAX x x
a_0/b_0 0.05 0.5
a_sigma/b_sigma 1.0 2.0
Y_NORM extremum
PreT_LC/PostT_LC 0.1 0.2
ISONAME_1-2/11-12 no no
B_DELTA_END 0.05
FONT_SMALL 10pt
FONT_LARGE 14pt
DES_MOD Model v1 ; first model
DES_GLO Sled tests
WF_NORM yes
T_UNIT ms
END GLOBAL_PARAMETERS

BEGIN LOADCASE
  NAM_LC Frontal
  DES_LC Frontal impact
  WF_LC 0.5
  BEGIN DATAFILES
    curves/test1.dat mm-kg-ms n 0.0
    curves/test2.dat mm-kg-ms n 0.0
    curves/sim.dat mm-kg-ms n 0.0
  END DATAFILES
  BEGIN SIGNALS
# name           weight y_norm t_min t_max g_v g_g g_p g_1 g_2 a_0 b_0 corridor a_sigma b_sigma d_min d_max cfc
    11HEAD0000H3ACXA 0.5 x x x x x x x x x x NOTSPEC x x 0.01 0.12 D
    11FEMRRI00H3FOZA 0.5 x x x x x x x x x x NOTSPEC x x x x
  END SIGNALS
END LOADCASE

BEGIN LOADCASE
  NAM_LC Side
  DES_LC Side impact
  WF_LC 0.5
  PreT_LC 0.3
  BEGIN SUBLOADCASE
    NAM_SLC Driver
    DES_SLC Driver side
    WF_SLC 0.5
    BEGIN DATAFILES
      curves/test1.dat mm-kg-ms n 0.0
      curves/sim.dat mm-kg-ms n 0.0
    END DATAFILES
    BEGIN SIGNALS
      11HEAD0000H3ACXA 1.0 x x x x x x x x x x NOTSPEC x x x x
    END SIGNALS
  END SUBLOADCASE
  BEGIN SUBLOADCASE
    NAM_SLC Passenger
    DES_SLC Passenger side
    WF_SLC 0.5
    PreT_SLC x
    BEGIN DATAFILES
      curves/test2.dat mm-kg-ms n 0.0
      curves/sim.dat mm-kg-ms n 0.0
    END DATAFILES
    BEGIN SIGNALS
      11FEMRRI00H3FOZA 1.0 x x x x x x x x x x NOTSPEC x x x x
    END SIGNALS
  END SUBLOADCASE
END LOADCASE
